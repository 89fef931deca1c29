#pragma once
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "games/camera/camera_fit.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// Steps the camera fit's UnitsSize by `zoomStep` per frame towards `defaultZoom` + `zoomValue`
// (or back to `defaultZoom`), without clamping the last step. The size found at creation comes
// back when the component is disabled or disposed, so a level that ends mid-zoom leaves the view
// as it found it. The run waits for `completed`; the stepping goes on after a cancellation.
class ZoomCamera : public VisualFlow::Actions::VisualAction {
 public:
  float zoomStep = 0.0f;
  float zoomValue = 0.0f;
  bool toDefaultZoom = false;
  float targetZoom = 0.0f;
  float defaultZoom = 0.0f;
  Engine::Ref<Games::Camera::CameraFit> zoomCamera;
  bool completed = false;

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
  void OnDisable() override;

 private:
  Engine::Routine ZoomOut();
  Engine::Routine ZoomIn();
  void Restore();
};

// Slides the main camera to `targetCameraTransform` (or back to where it stood at creation) over
// `tweenDuration`; `completed` follows the timer, not the tween. Disabling or disposing puts the
// camera back where it stood at creation and stops a move still running, so the camera does not
// drift on to the move's end after the level is gone.
class MoveCameraByTween : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> targetCameraTransform;
  float tweenDuration = 0.5f;
  Engine::Ease easeType = Engine::Ease::Linear;
  bool returnToOrigin = false;
  Engine::Ref<Engine::Camera> targetCamera;
  Engine::Vector3 startCameraPosition{0.0f};
  bool completed = false;

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
  void OnDisable() override;

 private:
  Engine::Routine MoveCamera();
  void MoveCameraToTarget();
  void StartMove();
  void Restore();

  Engine::Tween move_;
};

}  // namespace Games::Mechanics
