#include "games/mechanics/area_outcomes/area_drags.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"

namespace Games::Mechanics {

namespace {

bool Inside(const VisualFlow::Areas::BaseArea& area, const Engine::Transform& object) {
  const Engine::Vector3 position = object.Position();
  return area.ContainsWorldSpace({position.x, position.y});
}

}  // namespace

Engine::Task<> DragInMultipleTargets::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragInMultipleTargets::FingerDownHandler);
  handlers.up = Handler(this, &DragInMultipleTargets::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return complete; }, cancellationToken);
}

void DragInMultipleTargets::FingerDownHandler(Engine::Finger& /*finger*/) { PlaySound(pickSound); }

void DragInMultipleTargets::FingerUpHandler(Engine::Finger& /*finger*/) {
  const Engine::Vector3 position = targetTransform->Position();
  for (const auto& candidate : std::vector(targetAreas)) {
    auto* area = candidate.TryGet();
    if (!area || !area->Active() || !area->ContainsWorldSpace({position.x, position.y})) continue;
    if (auto* mover = moveInPath.TryGet()) {
      // A copy: the mover consumes its list, and the area's own waypoints must serve a later drop.
      mover->destinations = area->movePosAfterSnap;
      StartMechanicRoutine(*this, DelayComplete(candidate));
      return;
    }
    area->SetActive(false);
    complete = true;
  }
}

Engine::Routine DragInMultipleTargets::DelayComplete(Engine::Ref<VisualFlow::Areas::BaseArea> area) {
  const auto* mover = moveInPath.TryGet();
  const size_t legs = area ? area->movePosAfterSnap.size() : 0;
  const float delay = mover ? mover->tweenDuration * static_cast<float>(legs) : 0.0f;
  co_yield Engine::Routines::WaitForSeconds(delay);
  if (auto* used = area.TryGet()) used->SetActive(false);
  complete = true;
}

void DragOutOfArea::OnDragStart() { PlaySound(pickSound); }

void DragOutOfArea::OnDragUpdate(Engine::Finger& /*finger*/) { inside = Inside(*targetArea, *targetTransform); }

void DragOutOfArea::OnDragEnd(Engine::Finger& /*finger*/) {
  if (inside) return;
  InvokeDragComplete();
  // Retires the drag from inside its own finger-up: the touch layer raises over a snapshot and
  // the handler holds this step for the call, so removing the handlers here is safe.
  Dispose();
  PlaySound(completeSound);
}

Engine::Task<> DragToInteract::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  interactedObjFirstPos = interactedObj->GetTransform().Position();
}

void DragToInteract::OnDragStart() { PlaySound(pickSound); }

void DragToInteract::OnDragUpdate(Engine::Finger& /*finger*/) {
  if (!dragging || !Inside(*interactTarget, interactor->GetTransform())) return;
  interactedTime += Engine::Time::DeltaTime();
  // No time to rub is full progress at once rather than a division by zero.
  progress = timeToInteract > 0.0f ? interactedTime / timeToInteract : 1.0f;
  if (progress > kLayerChangeProgress && !changedLayer) ChangeLayer();
  MoveObject(progress);
  PlaySound(dragSound);
  if (progress < 1.0f) return;
  CompleteStillDraggable();
  PlaySound(completeSound);
}

void DragToInteract::OnDragEnd(Engine::Finger& /*finger*/) {
  if (!returnOnRelease || Completed()) return;
  Engine::Tweens::Move(*targetTransform, dragTargetDefaultPos->Position(), kReturnSeconds);
}

void DragToInteract::ChangeLayer() {
  targetRenderer->SetSortingOrder(targetLayer);
  changedLayer = true;
}

void DragToInteract::MoveObject(float value) {
  const float t = std::clamp(value, 0.0f, 1.0f);
  const Engine::Vector3 end = interactedObjEndPos->Position();
  interactedObj->GetTransform().SetPosition(interactedObjFirstPos + (end - interactedObjFirstPos) * t);
}

}  // namespace Games::Mechanics
