/*
 * Runs child actions around one chosen waitAction, whose end ends the step; one class lets the
 * others run beside it, the other finishes them first.
 */
#include "visualflow/control_flow/wait.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace VisualFlow::ControlFlow {

Engine::Task<> Wait::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
  cancellationTokenSource = Engine::CancellationTokenSource();
}

Engine::Task<> Wait::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::CancellationToken own = cancellationTokenSource.Token();
  std::exception_ptr failure;
  try {
    const auto children = actions;
    // waitAction may be among the children, so the loop skips it; otherwise it would be started
    // twice, once without being awaited.
    for (const auto& child : children)
      if (!child.SameTarget(waitAction)) child->Execute(own).Forget();
    co_await waitAction->Execute(own);
  } catch (const Engine::OperationCanceledException& error) {
    Engine::Log::Error(std::string("Wait Exception: ") + error.what());
  } catch (...) {
    // Kept until the source is cancelled below; rethrowing here would leave the other children
    // running.
    failure = std::current_exception();
  }
  cancellationTokenSource.Cancel();
  if (failure) std::rethrow_exception(failure);
}

void Wait::Dispose() {
  VisualAction::Dispose();
  // Covers a step disposed in the middle of a run, whose children would otherwise keep a live
  // token.
  cancellationTokenSource.Cancel();
}

Engine::Task<> WaitDelete::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

Engine::Task<> WaitDelete::OnExecuting(Engine::CancellationToken cancellationToken) {
  const auto children = actions;
  for (const auto& child : children) {
    if (child.SameTarget(waitAction)) continue;
    // Read before the run: a child that erases its object is gone when it returns.
    std::string name = child->GetSceneObject().Name();
    co_await child->Execute(cancellationToken);
    // Reached only when the child succeeded; a failing child leaves the method at the await and
    // its name is not recorded.
    actionsName.push_back(std::move(name));
  }
  try {
    co_await waitAction->Execute(cancellationToken);
  } catch (const Engine::OperationCanceledException& error) {
    Engine::Log::Error(std::string("Wait Exception: ") + error.what());
  }
}

}  // namespace VisualFlow::ControlFlow
