/*
 * Moves picked objects over slots and glides them into place on release. In both slot drags the
 * update handler searches for a slot under the object, claims a free one and records the drop
 * position; the up handler deselects and calls OnDragEnd, which starts the StartSnap routine if a
 * drop position stands. The drop member carries the result from update to release, and isSnap
 * keeps a second glide from starting during the first. The physics drag also switches its body and
 * collider around the hold. The third drag has no slots and only records whether the object is
 * inside an area.
 */
#include "games/mechanics/slot_drags/slot_drags.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"
#include "games/mechanics/slot_drags/label_drag.hpp"

namespace Games::Mechanics {

namespace {

Engine::Vector2 Flat(const Engine::Vector3& v) { return {v.x, v.y}; }

// The three fields change together so that a slot marked as held also has its object and label.
// The slot's group is left alone; comparing it with the label is up to the readers, such as
// ActivateTarget.
void Claim(FindSortMatch::TargetArea& slot, const std::string& label, const Engine::Ref<Engine::Transform>& object) {
  slot.isEmpty = false;
  slot.containedObject = object;
  slot.objectLabel = label;
}

}  // namespace

Engine::Task<> DragPhysicToMultiTarget::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragPhysicToMultiTarget::FingerDownHandler);
  handlers.update = Handler(this, &DragPhysicToMultiTarget::FingerUpdateHandler);
  handlers.up = Handler(this, &DragPhysicToMultiTarget::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completedTrigger; }, cancellationToken,
      [this] {
        // Once the run has ended, the object can no longer be picked.
        if (auto* s = selectable.TryGet()) s->SetEnabled(false);
      });
}

void DragPhysicToMultiTarget::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(*selectable)) return;
  // The body is gone after a snap; the object then only follows the finger.
  if (auto* body = dragTargetRb.TryGet()) body->SetGravityScale(0.0f);
  if (auto* collider = col.TryGet()) collider->SetEnabled(false);
  PlaySound(startDragSound);
}

// A free slot is claimed even when its group differs, but only a match gives a drop target. An
// object labelled "red" over a free "blue" slot fills it and clears the drop; over a free "red"
// slot the drop becomes that slot's position.
void DragPhysicToMultiTarget::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(*selectable)) return;
  const Engine::Vector3 position = targetTransform->Position();
  const auto found = TargetUnder(position, GetTransform(), kSlotSearchLength, layerMask);
  FindSortMatch::TargetArea* slot = found.TryGet();
  if (!slot) return;
  if (slot->isEmpty) {
    currentArea = found;
    const std::string label = LabelOf(*targetTransform);
    Claim(*slot, label, targetTransform);
    if (slot->areaGroup == label)
      drop.Set(Flat(slot->GetTransform().Position()));
    else
      drop.Clear();
    return;
  }
  // Reached when the slot below is already held, the object's own claim included. The drop target
  // survives while the object is still within the slot it claimed last, and is cleared once it has
  // moved outside.
  const auto* claimed = currentArea.TryGet();
  if (claimed && !claimed->ContainWorldPosition(Flat(position))) drop.Clear();
}

void DragPhysicToMultiTarget::FingerUpHandler(Engine::Finger& finger) {
  if (!PickedBySelection(*selectable)) return;
  selectable->Deselect();
  if (IsDestroyed()) return;
  // Gravity and collider are restored before OnDragEnd, because a snap started there makes the
  // body kinematic again. In the opposite order the release would undo that.
  if (auto* body = dragTargetRb.TryGet()) {
    body->SetIsKinematic(false);
    body->SetGravityScale(releaseGravity);
  }
  if (auto* collider = col.TryGet()) collider->SetEnabled(true);
  OnDragEnd(finger);
}

void DragPhysicToMultiTarget::OnDragEnd(Engine::Finger& /*finger*/) {
  const bool hit =
      static_cast<bool>(ColliderUnder(targetTransform->Position(), GetTransform(), kSlotSearchLength, layerMask));
  // All three are needed: no glide under way, a collider below and a recorded drop position.
  // completedTrigger is raised without waiting for the glide, so the step may complete while the
  // object is still moving.
  if (!isSnap && hit && drop.hasDropPos) {
    isSnap = true;
    StartMechanicRoutine(*this, StartSnap());
    completedTrigger = true;
  }
  if (!completedTrigger) PlaySound(endDragSound);
}

Engine::Routine DragPhysicToMultiTarget::StartSnap() {
  // Kinematic first, so that the gravity just restored does not pull against the glide. The body
  // is then destroyed, and later picks skip the body steps.
  if (auto body = dragTargetRb.Lock()) {
    body->SetIsKinematic(true);
    Engine::Object::Destroy(dragTargetRb);
  }
  PlaySound(nameMusic);
  // Copied once, so the tween and the wait use the same length even if snapDuration changes.
  const float duration = snapDuration;
  if (auto object = targetTransform.Lock())
    Engine::Tweens::Move(*object, {drop.dropPos.x, drop.dropPos.y, 0.0f}, duration);
  co_yield Engine::Routines::WaitForSeconds(duration);
  isSnap = false;
}

Engine::Task<> DragWithMutilTarget::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragWithMutilTarget::FingerDownHandler);
  handlers.update = Handler(this, &DragWithMutilTarget::FingerUpdateHandler);
  handlers.up = Handler(this, &DragWithMutilTarget::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return complete || completedTrigger; }, cancellationToken);
}

void DragWithMutilTarget::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(*selectable)) return;
  // The label is read once per pick and used for the claims that follow. The old drop position is
  // cleared as well: a release that claimed no new slot then starts no glide.
  objectLabel = LabelOf(*targetTransform);
  targetTransform->SetLocalScale({kHeldScale, kHeldScale, kHeldScale});
  drop.Clear();
}

void DragWithMutilTarget::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(*selectable)) return;
  const auto found = TargetUnder(targetTransform->Position(), GetTransform(), kSlotSearchLength, layerMask);
  FindSortMatch::TargetArea* slot = found.TryGet();
  if (!slot) {
    drop.Clear();
    return;
  }
  // Any free slot is taken, whatever its group; a held one changes nothing.
  if (!slot->isEmpty) return;
  Claim(*slot, objectLabel, targetTransform);
  // Each new claim replaces the position. Passing over free slots at x = 1 and then x = 3 leaves 3
  // as the place to glide to.
  drop.Set(Flat(slot->GetTransform().Position()));
}

void DragWithMutilTarget::FingerUpHandler(Engine::Finger& finger) {
  if (!PickedBySelection(*selectable)) return;
  targetTransform->SetLocalScale({1.0f, 1.0f, 1.0f});
  selectable->Deselect();
  if (IsDestroyed()) return;
  OnDragEnd(finger);
}

void DragWithMutilTarget::OnDragEnd(Engine::Finger& /*finger*/) {
  // A release during a glide does not start another one, and without a drop position the object
  // stays where it was let go.
  if (isSnap || !drop.hasDropPos) return;
  isSnap = true;
  StartMechanicRoutine(*this, StartSnap());
}

Engine::Routine DragWithMutilTarget::StartSnap() {
  // The object and its collider are held in locals across the wait, so the same collider that was
  // switched off is switched on again, even if targetTransform changes meanwhile. It is looked up
  // again after the wait, as the object may be gone by then.
  const auto object = targetTransform;
  Engine::Ref<Engine::BoxCollider> collider;
  if (object) collider = object->GetSceneObject().GetComponent<Engine::BoxCollider>();
  if (auto* c = collider.TryGet()) c->SetEnabled(false);
  if (playSound) PlaySound(nameMusic);
  const float duration = snapDuration;
  if (auto mover = object.Lock()) Engine::Tweens::Move(*mover, {drop.dropPos.x, drop.dropPos.y, 0.0f}, duration);
  co_yield Engine::Routines::WaitForSeconds(duration);
  if (auto* c = collider.TryGet()) c->SetEnabled(true);
  // Cleared only after the glide, which lets the next release snap the object to another slot.
  isSnap = false;
}

Engine::Task<> DragInWithoutSnap::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  // Taken before dragging begins, so the first point is the resting place; both references must be
  // set by now.
  path = {targetTransform->Position(), targetArea->Center()};
}

void DragInWithoutSnap::OnDragStart() {
  targetTransform->SetLocalScale({kHeldScale, kHeldScale, kHeldScale});
  PlaySound(startDragSound);
}

void DragInWithoutSnap::OnDragUpdate(Engine::Finger& /*finger*/) {
  // Returning early keeps the last answer instead of turning it to false.
  if (!targetArea->Active()) return;
  inside = targetArea->ContainsWorldSpace(Flat(targetTransform->Position()));
}

void DragInWithoutSnap::OnDragEnd(Engine::Finger& /*finger*/) {
  targetTransform->SetLocalScale({1.0f, 1.0f, 1.0f});
  PlaySound(endDragSound);
}

}  // namespace Games::Mechanics
