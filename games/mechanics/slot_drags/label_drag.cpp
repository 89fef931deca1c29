/*
 * Gives objects labels by dropping them on slots, and compares those labels. A finger down picks
 * the object by ray, and a finger up copies the group of the slot below into the DragTarget label.
 * IsAllObjectSameLabel reads these labels, while ActivateTarget compares the label and group
 * stored in the slots themselves. "none" is the shared mark for no group, so it does not count as
 * agreement between objects.
 */
#include "games/mechanics/slot_drags/label_drag.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

void DragTarget::SnapPosition() {
  Engine::Transform& transform = GetTransform();
  const Engine::Vector3 position = transform.Position();
  transform.SetPosition({position.x, position.y, 0.0f});
}

std::string LabelOf(const Engine::Transform& transform) {
  const auto target = transform.GetSceneObject().GetComponent<DragTarget>();
  if (!target) {
    Engine::Log::Error("'" + transform.GetSceneObject().Name() + "' carries no DragTarget label");
    return {};
  }
  return target->label;
}

Engine::Task<> DragToSetLabel::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToSetLabel::FingerDownHandler);
  handlers.up = Handler(this, &DragToSetLabel::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, cancellationToken,
      [this] {
        // Disabled first, so the object can no longer be picked while its slots are given up. With
        // a final label of "red", the slots of group "red" become "none" and the others keep their
        // group. The loop walks a copy of the list, so a change to areas cannot upset it.
        if (auto* s = selectable.TryGet()) s->SetEnabled(false);
        const std::string finalLabel = objectLabel->label;
        for (const auto& slot : std::vector(areas))
          if (auto* area = slot.TryGet(); area && area->areaGroup == finalLabel) area->areaGroup = kNoLabel;
      });
}

bool DragToSetLabel::HasSelectedDragItem(const Engine::Vector2& screen) {
  if (!PickedByRay(screen, GetTransform(), targetTransform->GetSceneObject(), dragTargetLayerMask)) return false;
  selectable->SetSelected(true);
  return true;
}

void DragToSetLabel::FingerDownHandler(Engine::Finger& finger) {
  if (completed) return;
  if (HasSelectedDragItem(finger.ScreenPosition())) PlaySound(pickSound);
}

void DragToSetLabel::FingerUpHandler(Engine::Finger& /*finger*/) {
  // A finger up without a picked object must not play the drop sound or rewrite the label.
  if (!selectable->IsSelected()) return;
  PlaySound(dropSound);
  selectable->Deselect();
  // Deselecting may lead to this action being destroyed, so its members are not used again until
  // this check has passed.
  if (IsDestroyed()) return;
  const auto slot = TargetUnder(targetTransform->Position(), GetTransform(), kSlotSearchLength, targetLayerMask);
  const auto* area = slot.TryGet();
  objectLabel->label = area ? area->areaGroup : std::string(kNoLabel);
}

bool IsAllObjectSameLabel::Check() {
  if (labeledObjects.empty()) return false;
  // The first object is compared with itself too, which is how a first label of "none" is refused.
  // Labels "red", "red", "blue" fail at the third.
  const std::string reference = labeledObjects.front()->label;
  for (const auto& object : std::vector(labeledObjects)) {
    const std::string label = object->label;
    if (label != reference || label == DragToSetLabel::kNoLabel) return false;
  }
  return true;
}

bool ActivateTarget::ActivateArea() const {
  for (const auto& slot : std::vector(areas))
    if (slot->isEmpty || slot->objectLabel != slot->areaGroup) return false;
  return true;
}

void ActivateTarget::Update() { areaToActivate->GetSceneObject().SetActive(ActivateArea()); }

}  // namespace Games::Mechanics
