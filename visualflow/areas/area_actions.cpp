#include "visualflow/areas/area_actions.hpp"

namespace VisualFlow::Areas {

Engine::Task<> CheckCorrectArea::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Chosen once, before the run: the branch does not change if the area does meanwhile.
  const Engine::Ref<Actions::VisualAction> chosen = correctArea->Active() ? executedAction : completedAction;
  if (!chosen) co_return;
  co_await chosen->Execute(cancellationToken);
}

Engine::Task<> SetActiveArea::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  dropTarget->SetActive(active);
  co_return;
}

}  // namespace VisualFlow::Areas
