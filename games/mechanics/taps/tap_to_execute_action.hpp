#pragma once
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/tasks/task.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/box_area.hpp"

namespace Games::Mechanics {

// An on/off switch that runs a step while it is on. A tap in `tapArea` (never over a UI element,
// refused until a finger has been lifted since the last switch) flips `currentState` and shows
// `switchOn` or `switchOff`. Switching on makes a fresh copy of `executeAction` under `actionPos`,
// raises `onSwitchOn` and runs the copy with no token; switching off raises `onSwitchOff`, stops
// `onSound` and destroys the copy's object, which is what ends its run. `currentState` carries
// over between runs; the run ends only through `SetCompleted`, which nothing here calls.
class TapToExecuteAction : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BoxArea> tapArea;
  bool currentState = false;
  Engine::Ref<Engine::SceneObject> switchOn;
  Engine::Ref<Engine::SceneObject> switchOff;
  Engine::Ref<VisualFlow::Actions::VisualAction> executeAction;
  Engine::Ref<Engine::Transform> actionPos;
  std::string onSound;
  Engine::TemplateEvent<> onSwitchOn;
  Engine::TemplateEvent<> onSwitchOff;
  bool completed = false;
  Engine::Ref<VisualFlow::Actions::VisualAction> executing;
  bool switching = false;

  // Started once per tap and awaited by nobody: a failure ends that tap's handling only (logged).
  void FingerTapHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);
  void SwitchState();
  void SetCompleted() { completed = true; }

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Task<> HandleTap(Engine::Finger finger);
};

}  // namespace Games::Mechanics
