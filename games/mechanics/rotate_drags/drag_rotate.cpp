/*
 * Turns an object with a circling finger and finishes when a release finds it close enough to the
 * winning angle. OnInitializing fixes the camera and pivot, OnEnter resets the flags and start
 * angle, then OnExecuting gives RunInputAction the handlers and a test of `completed`. A down in
 * the area sets `selected`, which updates need before they turn anything; an up clears it and
 * judges the angle.
 */
#include "games/mechanics/rotate_drags/drag_rotate.hpp"

#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"
#include "games/mechanics/rotate_drags/rotation_math.hpp"

namespace Games::Mechanics::RotateDrags {

Engine::Task<> DragRotate::OnInitializing() {
  co_await VisualAction::OnInitializing();
  mainCamera = Engine::Camera::Main();
  auto camera = mainCamera.Lock();
  auto rotated = rotatedTransform.Lock();
  if (camera && rotated) {
    const Engine::Vector3 screen = camera->WorldToScreenPoint(rotated->Position());
    // Measured once: the drag keeps circling this screen point even if the camera or the object
    // moves later.
    pivotScreenPosition = {screen.x, screen.y};
  }
}

Engine::Task<> DragRotate::OnEnter(Engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = dragging = selected = playEffect = false;
  if (auto rotated = rotatedTransform.Lock()) {
    const Engine::Vector3 euler = rotated->EulerAngles();
    // Only z is set anew; x and y are written back as read.
    rotated->SetEulerAngles({euler.x, euler.y, startAngle});
  }
}

Engine::Task<> DragRotate::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragRotate::FingerDownHandler);
  handlers.update = Handler(this, &DragRotate::FingerUpdateHandler);
  handlers.up = Handler(this, &DragRotate::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

void DragRotate::FingerDownHandler(Engine::Finger& finger) {
  auto area = selectArea.Lock();
  auto camera = mainCamera.Lock();
  if (!area || !camera || !area->IsSelectedByScreenPosition(finger.ScreenPosition(), *camera)) return;
  selected = true;
  prevFingerScreenPosition = finger.ScreenPosition();
}

void DragRotate::FingerUpdateHandler(Engine::Finger& finger) {
  const Engine::Vector2 screen = finger.ScreenPosition();
  dragging = FingerMoved(prevFingerScreenPosition, screen, kAnyMove);
  if (dragging && selected) {
    PlaySound(dragSound);
    Vibrate(Pulse::Weak);
    const float sign = TurnSign(FingerTurn(prevFingerScreenPosition, screen, pivotScreenPosition));
    if (auto rotated = rotatedTransform.Lock()) {
      // The finger supplies just the sign. At a speed of 30 and a frame of 0.02 s, one moving
      // update turns the object 0.6 degrees.
      rotated->Rotate(Engine::Vector3(0.0f, 0.0f, 1.0f), sign * rotateSpeed * Engine::Time::DeltaTime(),
                      Engine::Space::Self);
    }
  }
  // Stored even when nothing turned, so the next comparison spans a single update.
  prevFingerScreenPosition = screen;
}

void DragRotate::FingerUpHandler(Engine::Finger& /*finger*/) {
  dragging = selected = false;
  StopSound(dragSound);
  // Judged at release only, so sweeping across `winAngle` during a drag does not win.
  completed = CheckWinCondition();
  if (completed) StartMechanicRoutine(*this, WinRotate());
}

bool DragRotate::CheckWinCondition() const {
  auto rotated = rotatedTransform.Lock();
  return rotated && InsideWinWindow(rotated->EulerAngles().z, winAngle, delta);
}

Engine::Vector2 DragRotate::GetFingerDirectionFromTargetPivot(const Engine::Vector2& screenPoint) const {
  auto camera = mainCamera.Lock();
  auto rotated = rotatedTransform.Lock();
  // Without a camera or object the point comes back unchanged, as if the pivot were at the
  // screen's origin.
  if (!camera || !rotated) return screenPoint;
  const Engine::Vector3 pivot = camera->WorldToScreenPoint(rotated->Position());
  return screenPoint - Engine::Vector2(pivot.x, pivot.y);
}

float DragRotate::GetRotationAngle(const Engine::Vector2& screenPoint) const {
  return SignedAngleFromUp(GetFingerDirectionFromTargetPivot(screenPoint));
}

Engine::Routine DragRotate::WinRotate() {
  if (auto rotated = rotatedTransform.Lock()) {
    const Engine::Vector3 euler = rotated->EulerAngles();
    Engine::Tweens::Rotate(*rotated, {euler.x, euler.y, winAngle}, kWinRotateDuration, Engine::RotateMode::Fast);
  }
  // Waits the full time even when there is no object to ease.
  co_yield Engine::Routines::WaitForSeconds(kWinRotateDuration);
}

}  // namespace Games::Mechanics::RotateDrags
