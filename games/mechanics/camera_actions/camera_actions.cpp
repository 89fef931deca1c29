/*
 * Two camera steps that change the view and put it back when they are disabled or disposed.
 * Initialising finds the camera and records its starting state, entering starts a routine that
 * changes it, and executing polls `completed` until that routine sets it. The zoom alters
 * `UnitsSize` frame by frame, while the move is left to a tween. Restoring relies on the recorded
 * state, so initialising has to come first.
 */
#include "games/mechanics/camera_actions/camera_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "games/mechanics/feedback.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

Engine::Task<> ZoomCamera::OnInitializing() {
  co_await VisualAction::OnInitializing();
  zoomCamera = Engine::SceneObject::FindObjectOfType<Games::Camera::CameraFit>();
  if (!zoomCamera) {
    Engine::Log::Error(GetSceneObject().Name() + ": no camera fit in the scene to zoom");
    co_return;
  }
  defaultZoom = zoomCamera->UnitsSize;
  // `zoomValue` is relative: a default of 5 and a value of 2 give a target of 7. With
  // `toDefaultZoom` set it is ignored.
  targetZoom = toDefaultZoom ? defaultZoom : defaultZoom + zoomValue;
}

Engine::Task<> ZoomCamera::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  auto fit = zoomCamera.Lock();
  if (!fit) throw Engine::NullReferenceException(GetSceneObject().Name() + ": no camera fit to zoom");
  // The direction comes from the current size, not the default, since another step may have
  // changed it. Equal sizes go to ZoomIn, which completes without a step.
  StartMechanicRoutine(*this, targetZoom > fit->UnitsSize ? ZoomOut() : ZoomIn());
}

Engine::Routine ZoomCamera::ZoomOut() {
  while (true) {
    auto fit = zoomCamera.Lock();
    if (!fit) co_return;
    if (!(fit->UnitsSize < targetZoom)) break;
    // A fixed amount per frame, whatever the frame time, so `zoomStep` must be positive for the
    // loop to end. The last step may overshoot: from 5 to 7 by 0.75 ends at 7.25.
    fit->UnitsSize += zoomStep;
    // Lets go of the camera fit before the wait, so the suspended routine does not hold on to it
    // between frames.
    fit.reset();
    co_yield Engine::Routines::NextFrame;
  }
  completed = true;
}

Engine::Routine ZoomCamera::ZoomIn() {
  while (true) {
    auto fit = zoomCamera.Lock();
    if (!fit) co_return;
    if (!(fit->UnitsSize > targetZoom)) break;
    // Mirrors ZoomOut, so the final size may fall below the target by less than one step.
    fit->UnitsSize -= zoomStep;
    fit.reset();
    co_yield Engine::Routines::NextFrame;
  }
  completed = true;
}

Engine::Task<> ZoomCamera::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, cancellationToken);
}

void ZoomCamera::Restore() {
  if (auto fit = zoomCamera.Lock()) fit->UnitsSize = defaultZoom;
}

void ZoomCamera::OnDisable() { Restore(); }

void ZoomCamera::Dispose() {
  VisualAction::Dispose();
  // May follow a restore from OnDisable; writing the same default again changes nothing.
  Restore();
}

Engine::Task<> MoveCameraByTween::OnInitializing() {
  co_await VisualAction::OnInitializing();
  targetCamera = Engine::Camera::Main();
  if (auto camera = targetCamera.Lock()) {
    // Serves twice: as the destination when `returnToOrigin` is set and as the position Restore
    // goes back to.
    startCameraPosition = camera->GetTransform().Position();
  } else {
    Engine::Log::Error(GetSceneObject().Name() + ": no main camera to move");
  }
}

Engine::Task<> MoveCameraByTween::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  StartMechanicRoutine(*this, MoveCamera());
}

void MoveCameraByTween::StartMove() {
  auto camera = targetCamera.Lock();
  if (!camera) {
    Engine::Log::Error(GetSceneObject().Name() + ": no camera to move");
    return;
  }
  Engine::Vector3 destination = startCameraPosition;
  if (!returnToOrigin) {
    auto target = targetCameraTransform.Lock();
    if (!target) {
      Engine::Log::Error(GetSceneObject().Name() + ": no point to move the camera to");
      return;
    }
    destination = target->Position();
  }
  // The handle is kept so that Restore can stop a move still under way.
  move_ = Engine::Tweens::Move(camera->GetTransform(), destination, tweenDuration).SetEase(easeType);
}

Engine::Routine MoveCameraByTween::MoveCamera() {
  StartMove();
  // Waits for the duration, not for the tween, so the step also completes when StartMove only
  // logged an error.
  co_yield Engine::Routines::WaitForSeconds(tweenDuration);
  completed = true;
}

// Kept for templates that name it; the move is not waited for.
void MoveCameraByTween::MoveCameraToTarget() {
  StartMove();
  completed = true;
}

Engine::Task<> MoveCameraByTween::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, cancellationToken);
}

void MoveCameraByTween::Restore() {
  // A move left running would carry the camera on to its end after the restore.
  move_.Kill();
  move_ = {};
  if (auto camera = targetCamera.Lock()) camera->GetTransform().SetPosition(startCameraPosition);
}

void MoveCameraByTween::OnDisable() { Restore(); }

void MoveCameraByTween::Dispose() {
  VisualAction::Dispose();
  Restore();
}

}  // namespace Games::Mechanics
