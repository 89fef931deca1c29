#pragma once
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::ControlFlow {

// Runs executedAction only when completedAction is done (with `not`: only when it is not); a
// single test, no waiting of its own. Failures pass up.
class CheckActionComplete : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Actions::VisualAction> completedAction;
  Engine::Ref<Actions::VisualAction> executedAction;
  bool not_ = false;  // "not" in templates

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Sets the completion trigger of an action that waits for one; any other action is left alone.
class CompleteAction : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Actions::VisualAction> action;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::ControlFlow
