#pragma once
#include <vector>

#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// Waits until the tool level's manager opens this step. An opened step stays open, so running the
// step again completes at the first poll.
class StartStep : public VisualFlow::Actions::VisualAction {
 public:
  void SetStepStarted(bool value) { stepStarted = value; }

  bool stepStarted = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// A tool level: tool k is the right tool for step k, opened by starter k. While enabled it watches
// the finger: the first selected tool of a press is the held one, and when the held tool first
// reaches the work area in that press, every selected tool other than the current step's costs a
// heart (strong pulse, "SFX_Game_Failure", "minusheart"). Moving the tools is not its business.
class ToolOptionLevelManager : public ReactiveComponent {
 public:
  // Opens the step after the current one; past the last starter nothing changes.
  void NextStep();

  // Picks the held tool; subscribed to run at the end of the finger-down frame, once the touch
  // layer has applied the press's selection.
  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

  std::vector<Engine::Ref<Engine::TouchSelectable>> tools;
  std::vector<Engine::Ref<StartStep>> starters;
  Engine::Ref<VisualFlow::Areas::BaseArea> interactArea;
  Engine::Ref<Engine::TouchSelectable> selectedTool;
  int currentStep = 0;
  bool isAreaEmpty = true;

 protected:
  void OnEnable() override;
  FingerHandlers EnabledHandlers() override;

 private:
  void WrongTool();
};

// Opens the next step of its manager and completes at once.
class EndStep : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<ToolOptionLevelManager> toolOptionLevelManager;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace Games::Mechanics
