#pragma once
#include "engine/core/component.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Timelines {

// The handle that starts and stops a script from outside. One token source for the component's
// whole life: after Cancel every later Play runs the tree with a cancelled token. Play catches
// nothing; a missing starting action fails it with NullReferenceException.
class Timeline : public Engine::Component {
 public:
  Engine::Task<> Play();
  void Cancel() { tokenSource.Cancel(); }

  Engine::Ref<Actions::VisualAction> startingAction;

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::CancellationTokenSource tokenSource;
};

// Timeline on the play-again path: PlayResets writes "timeline reset + <object name>" first.
class TimelineReset : public Engine::Component {
 public:
  Engine::Task<> PlayResets();
  void Cancel() { tokenSource.Cancel(); }

  Engine::Ref<Actions::VisualAction> startingActions;

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::CancellationTokenSource tokenSource;
};

}  // namespace VisualFlow::Timelines
