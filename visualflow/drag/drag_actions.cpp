/*
 * Runs three drag steps on one pattern: updates record whether the item lies in or out of an area,
 * and the release settles the try. Flat drops the depth because the areas are tested with x and y
 * alone, and PlaySound looks its service up on each call and throws when there is none.
 * DragLockAxis differs in that an update can already complete it, after which its release does
 * nothing.
 */
#include "visualflow/drag/drag_actions.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/tween/tween.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace VisualFlow::Drag {

namespace {

void PlaySound(const std::string& name) {
  const auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) throw Engine::NullReferenceException("drag step: no IAudioService is registered");
  audio->PlaySound(name);
}

Engine::Vector2 Flat(const Engine::Vector3& p) { return {p.x, p.y}; }

}  // namespace

void DragIn::OnDragStart() { PlaySound(startMusic); }

void DragIn::OnDragUpdate(Engine::Finger& /*finger*/) {
  if (targetArea->Active()) inside = targetArea->ContainsWorldSpace(Flat(targetTransform->Position()));
}

void DragIn::OnDragEnd(Engine::Finger& /*finger*/) {
  if (!inside) {
    PlaySound(endMusic);
    InvokeDragFailed();
    return;
  }
  InvokeDragComplete();
  OnDragComplete.Raise();
  // The listeners just called may have destroyed the step, so its fields are not used again until
  // this is checked.
  if (IsDestroyed()) return;
  const auto vibration = Kel::Services::ServiceLocator::GetService<Services::IVibrationService>();
  if (!vibration) throw Engine::NullReferenceException("DragIn: no IVibrationService is registered");
  vibration->PlayLoopDefault();
  Engine::Transform& item = *targetTransform;
  if (auto box = item.GetSceneObject().GetComponent<Engine::BoxCollider>()) box->SetEnabled(false);
  if (!canSnap) return;
  PlaySound(nameMusic);
  // An area at (2, 3, 0) with an offSet of (0, 1, 0) gives (2, 4, 0).
  const Engine::Vector3 destination = targetArea->GetTransform().Position() + offSet;
  Engine::Tweens::Move(item, destination, tweenDuration);
}

Engine::Task<> DragLockAxis::OnInitializing() {
  co_await BaseDrag::OnInitializing();
  const Engine::Vector3 start = targetTransform->Position();
  startPos = Flat(start);
  path = {start, targetArea->Center()};
  if (orientation == Orientation::Vertical) draggable->LockX = true;
  if (orientation == Orientation::Horizontal) draggable->LockY = true;
}

void DragLockAxis::OnDragUpdate(Engine::Finger& /*finger*/) {
  // Once inside is set the test is skipped, so later updates cannot raise the completion a second
  // time.
  if (!targetArea->Active() || inside) return;
  inside = targetArea->ContainsWorldSpace(Flat(targetTransform->Position()));
  if (inside && !checkTargetOnFingerUp) {
    InvokeDragComplete();
    OnSwipeComplete.Raise();
  }
}

void DragLockAxis::OnDragEnd(Engine::Finger& /*finger*/) {
  if (Completed()) return;
  // Only x and y were kept at creation, so an item that began at (1, 2, 5) returns to (1, 2, 0).
  Engine::Tweens::Move(*targetTransform, {startPos.x, startPos.y, 0.0f}, kReturnSeconds).SetEase(Engine::Ease::OutBack);
}

void DragOut::OnDragStart() { PlaySound(startMusic); }

void DragOut::OnDragUpdate(Engine::Finger& /*finger*/) {
  if (escapeArea->Active()) outside = !escapeArea->ContainsWorldSpace(Flat(targetTransform->Position()));
}

void DragOut::OnDragEnd(Engine::Finger& /*finger*/) {
  if (outside) {
    InvokeDragComplete();
    PlaySound(snapMusic);
  } else {
    PlaySound(endMusic);
  }
}

}  // namespace VisualFlow::Drag
