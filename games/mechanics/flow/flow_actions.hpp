#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/visual_condition.hpp"
#include "visualflow/control_flow/parallel.hpp"

namespace Games::Mechanics {

// Script steps that wait rather than ask for a gesture. The condition waits poll once per update
// from the update after they start; a cancellation or a failing Check fails the step, and an
// action already started gets the same token.

// Waits until every condition holds (asked in order, stopping at the first no; none is a yes),
// then runs `action` if there is one.
class WaitAllConditionCompleted : public VisualFlow::Actions::VisualAction {
 public:
  bool IsAllConditionComplete();
  bool CompleteTrigger() const { return completeTrigger_; }
  // Set by templates; the wait does not read it.
  void SetCompleteTrigger(bool value) { completeTrigger_ = value; }

  std::vector<Engine::Ref<VisualFlow::Conditions::VisualCondition>> condition;
  Engine::Ref<VisualFlow::Actions::VisualAction> action;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  bool completeTrigger_ = false;
};

// Waits until one candidate holds together with touchCondition; the touch condition is asked only
// after a candidate that holds. No candidate waits until cancelled.
class WaitAnyCondition : public VisualFlow::Actions::VisualAction {
 public:
  bool CheckVisualConditions();
  bool CompleteTrigger() const { return completeTrigger_; }
  void SetCompleteTrigger(bool value) { completeTrigger_ = value; }

  std::vector<Engine::Ref<VisualFlow::Conditions::VisualCondition>> condition;
  Engine::Ref<VisualFlow::Conditions::VisualCondition> touchCondition;
  Engine::Ref<VisualFlow::Actions::VisualAction> action;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  bool completeTrigger_ = false;
};

// Draws ms from [fromMs, toMs) at every entry and waits that long in scaled game time. A
// cancellation counts as the wait being over, so the step completes; a script relies on it to
// skip the pause. Bounds the wrong way round draw from (toMs, fromMs].
class WaitRandomMs : public VisualFlow::Actions::VisualAction, public VisualFlow::Actions::IControlFlow {
 public:
  int32_t fromMs = 0;
  int32_t toMs = 0;
  int32_t ms = 0;

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Appends actionToAdd to the parallel at every entry (no duplicate check); it joins the
// parallel's next run, not one already going.
class AddActionToParallel : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::ControlFlow::Parallel> parallel;
  Engine::Ref<VisualFlow::Actions::VisualAction> actionToAdd;
  bool completed = false;

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Times itself from its own frame updates, running or not as templates say, whether or not the
// step is executing; the step ends once the timer has reached duration. Neither the timer's
// reset nor a new run clears `completed`.
class CompleteAfterTime : public VisualFlow::Actions::VisualAction {
 public:
  void SetRunning(bool value) { running = value; }
  void ResetTimer() { timer = 0.0f; }

  float duration = 0.0f;
  float timer = 0.0f;
  bool running = false;
  bool completed = false;

 protected:
  bool WantsFrameSteps() const override { return true; }
  void Update() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Switches the button component on or off (an off button ignores presses) and completes at once.
class EnabledButton : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Button> btnChoice;
  bool isActive = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace Games::Mechanics
