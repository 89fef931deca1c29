/*
 * Runs child actions side by side: both composites refill their list at initialization, start the
 * children from a copy of it, and differ in whether they await all or the first.
 */
#include "visualflow/control_flow/parallel.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/tasks/async.hpp"

namespace VisualFlow::ControlFlow {

Engine::Task<> Parallel::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Assignment replaces the list, so an action given to AddChildAction before this point stays
  // only if it is among the gathered children.
  actions = GetAllChildActions();
}

Engine::Task<> Parallel::OnExecuting(Engine::CancellationToken cancellationToken) {
  // A copy, since a child started below may call AddChildAction and so move the vector's storage
  // during the loop.
  const auto children = actions;
  std::vector<Engine::Task<>> runs;
  runs.reserve(children.size());
  try {
    for (const auto& child : children) runs.push_back(child->Execute(cancellationToken));
    co_await Engine::Async::WhenAll(runs).AttachExternalCancellation(cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  }
}

Engine::Task<> WaitAny::OnInitializing() {
  co_await VisualAction::OnInitializing();
  actions = GetAllChildActions();
}

Engine::Task<> WaitAny::OnExecuting(Engine::CancellationToken cancellationToken) {
  const auto children = actions;
  std::vector<Engine::Task<>> runs;
  runs.reserve(children.size());
  for (const auto& child : children) runs.push_back(child->Execute(cancellationToken));
  try {
    co_await Engine::Async::WhenAny(runs);
  } catch (const Engine::OperationCanceledException& error) {
    Engine::Log::Error(std::string("WaitAny Exception: ") + error.what());
  }
}

}  // namespace VisualFlow::ControlFlow
