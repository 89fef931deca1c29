/*
 * Runs actions strictly one at a time, a list once or a single action repeatedly, with a catch-all
 * around the whole run so that the first failure ends it.
 */
#include "visualflow/control_flow/sequence.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/tasks/async.hpp"

namespace VisualFlow::ControlFlow {

Engine::Task<> Sequence::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

Engine::Task<> Sequence::OnExecuting(Engine::CancellationToken cancellationToken) {
  try {
    const auto children = actions;
    for (const auto& child : children) {
      co_await child->Execute(cancellationToken);
      // A child may absorb the cancellation and return normally, as WaitMs does; without this test
      // the next child would still start.
      cancellationToken.ThrowIfCancellationRequested();
    }
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

Engine::Task<> Loop::OnExecuting(Engine::CancellationToken cancellationToken) {
  try {
    for (;;) {
      Engine::Task<> pass = loopAction->Execute(cancellationToken);
      // Read before the await, because afterwards the task is complete in either case.
      const bool passWaited = !pass.IsCompleted();
      co_await pass;
      cancellationToken.ThrowIfCancellationRequested();
      // The pass may have destroyed this step, and then loopAction must not be used for another
      // one.
      if (IsDestroyed()) co_return;
      if (!passWaited) co_await Engine::Async::NextFrame();
    }
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

}  // namespace VisualFlow::ControlFlow
