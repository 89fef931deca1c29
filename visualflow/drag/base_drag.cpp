/*
 * Turns finger events into a held item and waits until a subclass reports the goal as met. A
 * finger down marks the selectable as selected, and its select event enables the draggable and
 * starts the effect and the side action; finger updates and the finger up act only while the
 * selectable still reports itself selected. The subclass hooks run inside these handlers and set
 * complete, which the waiting run polls. Hooks and listeners may destroy the step, so IsDestroyed
 * is asked before the work that follows them. A subscription token of zero means not subscribed.
 */
#include "visualflow/drag/base_drag.hpp"

#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/ray.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/camera.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/drag/guarded_handler.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace VisualFlow::Drag {

namespace {

// The finger's world point through the main camera at depth 0; false without a main camera.
bool FingerWorldPoint(const Engine::Finger& finger, Engine::Vector3& out) {
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  if (!eye) return false;
  const Engine::Vector2& screen = finger.ScreenPosition();
  out = eye->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return true;
}

}  // namespace

Engine::Task<> BaseDrag::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Dragging is off until OnSelected enables it, and OnDeselected turns it off again.
  draggable->SetEnabled(false);
  if (!targetTransform) targetTransform = Engine::RefTo(&draggable->GetTransform());
  // An effect assigned beforehand is kept. If loading or instantiating fails, dragFxTrans stays
  // empty, which ShowFx and the position updates tolerate.
  if (!dragFxTrans && checkFx) {
    const auto fxTemplate = Engine::Template::Load(kHighlightFxResource);
    if (!fxTemplate) co_return;  // the loader has logged why
    const auto fx = Engine::Instantiate(*fxTemplate);
    if (!fx) co_return;
    dragFxTrans = Engine::RefTo(&fx->GetTransform());
    fx->SetActive(false);
    fx->GetTransform().SetParent(&GetTransform(), true);
  }
}

Engine::Task<> BaseDrag::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Without this reset a second run would end on the flag left by the first.
  complete = false;
  // Kept for StartAside, which is called from event handlers that receive no token.
  token = cancellationToken;
  SubscribeSelection();
  if (!downToken_) downToken_ = Engine::Touch::OnFingerDown().Add(GuardedHandler(this, &BaseDrag::OnFingerDown));
  if (!updateToken_)
    updateToken_ = Engine::Touch::OnFingerUpdate().Add(GuardedHandler(this, &BaseDrag::OnFingerUpdate));
  // One up handler for the component's life: a second run would only add a call that finds the
  // item already released.
  if (!upToken_) upToken_ = Engine::Touch::OnFingerUp().Add(GuardedHandler(this, &BaseDrag::OnFingerUp));

  try {
    co_await Actions::PollUntil(
        *this, [this] { return complete; }, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  } catch (...) {
    // A failure other than a cancellation takes the up handler off as well; the other endings
    // leave it in place.
    UnsubscribeFingerUp();
    UnsubscribeFingerDown();
  }

  UnsubscribeSelection();
  if (auto* s = selectable.TryGet()) s->SetEnabled(false);
  if (dragSucceed && !IsDestroyed()) {
    const Engine::Ref<Actions::VisualAction> succeed = dragSucceed;
    // The update and down handlers are still subscribed during this await; they come off below.
    co_await succeed->Execute(cancellationToken);
  }
  if (checkFx) ShowFx(false);
  UnsubscribeFingerUpdate();
  UnsubscribeFingerDown();
}

void BaseDrag::InvokeDragComplete() {
  // The flag is set first, so code run by the deselect event already sees the goal as met. As the
  // item is no longer selected, the later finger up returns early, without OnDragEnd or
  // endDragAction.
  complete = true;
  if (auto* s = selectable.TryGet()) s->Deselect();
}

void BaseDrag::CompleteStillDraggable() { complete = true; }

void BaseDrag::InvokeDragFailed() {
  // Also takes back a completion that the wait has not polled yet.
  complete = false;
  StartAside(dragFailed);
}

void BaseDrag::Dispose() {
  VisualAction::Dispose();
  if (checkFx) ShowFx(false);
  UnsubscribeSelection();
  if (auto* s = selectable.TryGet()) s->SetEnabled(false);
  UnsubscribeFingerUpdate();
  UnsubscribeFingerUp();
  UnsubscribeFingerDown();
}

void BaseDrag::OnSelected(Engine::Finger* /*finger*/) {
  if (auto* d = draggable.TryGet()) d->SetEnabled(true);
  OnDragStart();
  const auto vibration = Kel::Services::ServiceLocator::GetService<Services::IVibrationService>();
  // By now the draggable is enabled and OnDragStart has run; the throw skips onStartDrag, the
  // header, the effect and startDragAction.
  if (!vibration) throw Engine::NullReferenceException("BaseDrag: no IVibrationService is registered");
  vibration->PlayLoopDefault();
  onStartDrag.Invoke();
  if (IsDestroyed()) return;
  if (auto* header = headerGraphic.TryGet()) header->SetActive(true);
  if (checkFx) {
    // Placed before it is shown, so the effect does not appear at the spot where the last drag
    // left it.
    if (auto* fx = dragFxTrans.TryGet(); fx && targetTransform) fx->SetPosition(targetTransform->Position());
    ShowFx(true);
  }
  StartAside(startDragAction);
}

void BaseDrag::OnDeselected() {
  if (auto* d = draggable.TryGet()) d->SetEnabled(false);
  if (auto* header = headerGraphic.TryGet()) header->SetActive(false);
}

void BaseDrag::OnFingerDown(Engine::Finger& finger) {
  Engine::Vector3 world;
  if (!FingerWorldPoint(finger, world)) {
    Engine::Log::Warning("BaseDrag: no main camera to pick with");
    return;
  }
  const Engine::Transform* target = targetTransform.TryGet();
  Engine::TouchSelectable* s = selectable.TryGet();
  if (!target || !s) return;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(Engine::Ray(world, GetTransform().Forward()), hit, kPickDistance, dragTargetLayerMask))
    return;
  const Engine::Collider* collider = hit.collider.TryGet();
  // Compares the objects themselves, so a collider on a child object of the item does not count as
  // the item.
  if (!collider || &collider->GetSceneObject() != &target->GetSceneObject()) return;
  s->SetSelected(true);
  isSelected = true;
  // The first update measures its movement from the point of the press.
  prevScreenPosition = world;
}

void BaseDrag::OnFingerUpdate(Engine::Finger& finger) {
  const Engine::TouchSelectable* s = selectable.TryGet();
  // Both flags are needed: isSelected says that this step's own pick began the hold, and the
  // selectable's flag drops when InvokeDragComplete releases the item before the finger lifts.
  if (!isSelected || !s || !s->IsSelected()) return;
  Engine::Vector3 world;
  if (!FingerWorldPoint(finger, world)) return;
  currentScreenPosition = world;
  const Engine::Vector3 moved = world - prevScreenPosition;
  // Compares squared lengths, so the limit of 1e-5 units becomes 1e-10: a move of 0.001 gives 1e-6
  // and counts, one of 0.000001 gives 1e-12 and does not.
  dragging = glm::dot(moved, moved) >= 1e-10f;
  OnDragUpdate(finger);
  if (IsDestroyed()) return;
  if (checkFx)
    if (auto* fx = dragFxTrans.TryGet(); fx && targetTransform) fx->SetPosition(targetTransform->Position());
  // Converted again because OnDragUpdate may have moved the camera; reusing the earlier point
  // would make a still finger look moved in the next update.
  if (FingerWorldPoint(finger, world)) prevScreenPosition = world;
}

void BaseDrag::OnFingerUp(Engine::Finger& finger) {
  Engine::TouchSelectable* s = selectable.TryGet();
  if (!s || !s->IsSelected()) return;
  // Releasing comes first, so while the select handlers are subscribed OnDeselected has switched
  // the draggable off by the time OnDragEnd runs.
  s->Deselect();
  isSelected = false;
  OnDragEnd(finger);
  if (IsDestroyed()) return;
  onEndDrag.Invoke();
  if (IsDestroyed()) return;
  if (checkFx) ShowFx(false);
  StartAside(endDragAction);
}

void BaseDrag::SubscribeSelection() {
  // Clears a leftover subscription, so one selection never calls the handlers twice.
  UnsubscribeSelection();
  Engine::TouchSelectable* s = selectable.TryGet();
  if (!s) throw Engine::NullReferenceException("BaseDrag: selectable is not set or was destroyed");
  // The public selectable may be reassigned later, but the tokens can only be removed from the
  // object that issued them.
  subscribedSelectable_ = selectable;
  selectToken_ = s->OnSelect().Add(GuardedHandler(this, &BaseDrag::OnSelected));
  deselectToken_ = s->OnDeselect().Add(GuardedHandler(this, &BaseDrag::OnDeselected));
}

void BaseDrag::UnsubscribeSelection() {
  if (auto* s = subscribedSelectable_.TryGet()) {
    s->OnSelect().Remove(selectToken_);
    s->OnDeselect().Remove(deselectToken_);
  }
  subscribedSelectable_ = nullptr;
  selectToken_ = deselectToken_ = 0;
}

void BaseDrag::UnsubscribeFingerDown() {
  if (downToken_) Engine::Touch::OnFingerDown().Remove(downToken_);
  // Zero makes a repeated call harmless and lets the next run subscribe again.
  downToken_ = 0;
}

void BaseDrag::UnsubscribeFingerUpdate() {
  if (updateToken_) Engine::Touch::OnFingerUpdate().Remove(updateToken_);
  updateToken_ = 0;
}

void BaseDrag::UnsubscribeFingerUp() {
  if (upToken_) Engine::Touch::OnFingerUp().Remove(upToken_);
  upToken_ = 0;
}

void BaseDrag::ShowFx(bool show) {
  if (auto* fx = dragFxTrans.TryGet()) fx->GetSceneObject().SetActive(show);
}

void BaseDrag::StartAside(const Engine::Ref<Actions::VisualAction>& action) {
  if (IsDestroyed()) return;
  // The parameter refers to a member of this step, so a copy is held in case the started action
  // changes that member or destroys the step.
  const Engine::Ref<Actions::VisualAction> held = action;
  Actions::VisualAction* a = held.TryGet();
  if (!a || a->IsExecuting()) return;
  a->Execute(token).Forget();
}

}  // namespace VisualFlow::Drag
