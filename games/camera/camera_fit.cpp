/*
 * Sizes an orthographic camera from a unit count and the screen aspect, derives nine anchor points
 * from the result, and places objects on them. CameraFit publishes itself through a static
 * reference in Awake and CameraAnchor waits for that reference, so the two can start in either
 * order. The points are copies from the last successful computation, zero before the first one,
 * and a moved camera shows in them only after the next.
 */
#include "games/camera/camera_fit.hpp"

#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/async.hpp"

namespace Games::Camera {

Engine::Ref<CameraFit> CameraFit::Instance;

void CameraFit::Awake() {
  camera = GetComponent<Engine::Camera>();
  Instance = Engine::Ref<CameraFit>(std::static_pointer_cast<CameraFit>(SharedFromThis()));
  // Taken before anything else can step UnitsSize, so ResetCamera returns to the values found at
  // Awake.
  startSzie = UnitsSize;
  startPos = GetTransform().Position();
  if (computeOnAwake) ComputeResolution();
}

void CameraFit::Update() {
  if (updateContinuously) ComputeResolution();
}

void CameraFit::ComputeResolution() {
  auto view = camera.Lock();
  if (!view) {
    Engine::Log::Error("CameraFit on " + Engine::Log::Escape(GetSceneObject().Name()) + " has no camera");
    return;
  }
  const float aspect = view->Aspect();
  // An aspect of 0 would make the division below infinite, and a NaN would spread into the size
  // and the anchor points.
  if (!std::isfinite(aspect) || aspect <= 0.0f) {
    Engine::Log::Error(Engine::Format("CameraFit: unusable camera aspect {0}; the view is left as it was", aspect));
    return;
  }
  float size = UnitsSize + offsetUnit;
  // The camera is sized by height, so a width in units is converted first: 10 units at aspect 0.5
  // become a height of 20, an orthographic size of 10 and a width of 10 again.
  if (constraint == Constraint::Landscape) size *= 1.0f / aspect;
  view->SetOrthographicSize(size * 0.5f);
  // Read back from the camera, so the anchors follow the size it actually holds.
  _height = 2.0f * view->OrthographicSize();
  _width = _height * aspect;
  // Only x and y come from the camera. The points have z = 0, so a placed object's depth is its
  // anchorOffset.z.
  const Engine::Vector3 position = GetTransform().Position();
  const float x = position.x, y = position.y, w = _width / 2.0f, h = _height / 2.0f;
  _bl = {x - w, y - h, 0.0f};
  _bc = {x, y - h, 0.0f};
  _br = {x + w, y - h, 0.0f};
  _ml = {x - w, y, 0.0f};
  _mc = {x, y, 0.0f};
  _mr = {x + w, y, 0.0f};
  _tl = {x - w, y + h, 0.0f};
  _tc = {x, y + h, 0.0f};
  _tr = {x + w, y + h, 0.0f};
}

void CameraFit::ResetCamera() {
  UnitsSize = startSzie;
  // The position must be restored before the computation, which builds the anchor points around
  // it.
  GetTransform().SetPosition(startPos);
  ComputeResolution();
}

namespace {

const Engine::Vector3& AnchorPoint(const CameraFit& fit, AnchorType type) {
  switch (type) {
    case AnchorType::BottomLeft:
      return fit.BottomLeft();
    case AnchorType::BottomCenter:
      return fit.BottomCenter();
    case AnchorType::BottomRight:
      return fit.BottomRight();
    case AnchorType::MiddleLeft:
      return fit.MiddleLeft();
    case AnchorType::MiddleCenter:
      return fit.MiddleCenter();
    case AnchorType::MiddleRight:
      return fit.MiddleRight();
    case AnchorType::TopLeft:
      return fit.TopLeft();
    case AnchorType::TopCenter:
      return fit.TopCenter();
    case AnchorType::TopRight:
      break;
  }
  return fit.TopRight();
}

}  // namespace

void CameraAnchor::Start() { UpdateAnchor().Forget(); }

Engine::Task<> CameraAnchor::UpdateAnchor() {
  placing_ = true;
  int frames = 0;
  while (!CameraFit::Instance) {
    co_await Engine::Async::Yield(Engine::FramePhase::EndOfFrame);
    // The object may have been destroyed during the yield, so this test comes before any further
    // use of its members.
    if (IsDestroyed()) co_return;
    ++frames;
  }
  if (frames > 0) {
    Engine::Log::Info(Engine::Format(
        "CameraAnchor found CameraFit instance after waiting {0} frame(s). You might want to check that CameraFit "
        "has an earlie execution order.",
        frames));
  }
  const Engine::Vector3 target = AnchorPoint(*CameraFit::Instance, anchorType) + anchorOffset;
  if (GetTransform().Position() != target) GetTransform().SetPosition(target);
  placing_ = false;
}

}  // namespace Games::Camera
