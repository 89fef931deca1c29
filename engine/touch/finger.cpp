/*
 * Converts a finger's screen positions into world points by way of a camera. Each query hands its
 * own screen position to one shared helper, which settles which camera to use.
 */
#include "engine/touch/finger.hpp"

#include "engine/render/camera.hpp"

namespace Engine {

namespace {
Vector3 ThroughCamera(const Vector2& screen, float distance, const Camera* camera) {
  Ref<Camera> main;
  if (!camera) {
    // Held in a local reference so the raw pointer stays good for the conversion below.
    main = Camera::Main();
    camera = main.TryGet();
  }
  if (!camera) return Vector3(0.0f);
  return camera->ScreenToWorldPoint({screen, distance});
}
}  // namespace

Vector3 Finger::GetWorldPosition(float distance, const Camera* camera) const {
  return ThroughCamera(screenPosition, distance, camera);
}
Vector3 Finger::GetLastWorldPosition(float distance, const Camera* camera) const {
  return ThroughCamera(lastScreenPosition, distance, camera);
}
Vector3 Finger::GetStartWorldPosition(float distance, const Camera* camera) const {
  return ThroughCamera(startScreenPosition, distance, camera);
}
// Both points go through the camera as it stands now, so a camera move alone gives no delta.
Vector3 Finger::GetWorldDelta(float distance, const Camera* camera) const {
  return GetWorldPosition(distance, camera) - GetLastWorldPosition(distance, camera);
}

}  // namespace Engine
