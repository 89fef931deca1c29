/*
 * Reads or sets the completion state of another action without waiting for it.
 */
#include "visualflow/control_flow/action_checks.hpp"

namespace VisualFlow::ControlFlow {

Engine::Task<> CheckActionComplete::OnExecuting(Engine::CancellationToken cancellationToken) {
  const bool completed = completedAction->Completed();
  // With not_ false, a completed action gives true != false and executedAction runs; with not_
  // true it gives true != true and is skipped.
  if (completed != not_) co_await executedAction->Execute(cancellationToken);
}

Engine::Task<> CompleteAction::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (auto waiting = action.As<Actions::IMultiFrameAction>()) waiting->SetCompleteTrigger(true);
  return Engine::Task<>::CompletedTask();
}

}  // namespace VisualFlow::ControlFlow
