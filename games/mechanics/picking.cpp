/*
 * Answers the questions input mechanics ask: what a finger picks, what lies under an object, and
 * whether a point is inside an area. Screen positions go through the main camera, and without one
 * the answer is simply "no". TargetUnder builds on ColliderUnder, and PickedByRay on
 * ScreenToWorld; no state is kept between calls.
 */
#include "games/mechanics/picking.hpp"

#include "engine/math/ray.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/camera.hpp"

namespace Games::Mechanics {

// On false, `world` is left unwritten, so the result must be checked before it is used.
bool ScreenToWorld(const Engine::Vector2& screen, Engine::Vector3& world) {
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  if (!eye) return false;
  world = eye->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return true;
}

bool PickedBySelection(const Engine::TouchSelectable& selectable) { return selectable.IsSelected(); }
// An empty reference counts as not picked, so callers need no null test of their own.
bool PickedBySelection(const Engine::Ref<Engine::TouchSelectable>& selectable) {
  return selectable && selectable->IsSelected();
}

bool PickedByArea(const VisualFlow::Areas::BaseArea& area, const Engine::Vector2& screen) {
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  return eye && area.IsSelectedByScreenPosition(screen, *eye);
}

bool PickedByRay(const Engine::Vector2& screen, const Engine::Transform& action, const Engine::SceneObject& target,
                 int layerMask, float length) {
  Engine::Vector3 origin;
  if (!ScreenToWorld(screen, origin)) return false;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(Engine::Ray(origin, action.Forward()), hit, length, layerMask)) return false;
  const auto* collider = hit.collider.TryGet();
  // Compares identity with the one hit the cast reports, so another object in its place means the
  // target is not picked.
  return collider && &collider->GetSceneObject() == &target;
}

Engine::Ref<Engine::Collider2D> ColliderUnder(const Engine::Vector3& position, const Engine::Transform& along,
                                              float length, int layerMask) {
  // Only x and y of the direction count in 2D. A forward of (0, 0, 1) leaves (0, 0) and becomes a
  // point test, which ignores `length`; (0.6, 0, 0.8) leaves (0.6, 0) and is cast.
  const Engine::Vector3 forward = along.Forward();
  const Engine::Vector2 origin{position.x, position.y};
  const Engine::Vector2 direction{forward.x, forward.y};
  // A cast along nothing has no direction to normalise: it is the point test it stands for.
  if (direction.x * direction.x + direction.y * direction.y <= std::numeric_limits<float>::min())
    return Engine::Physics2D::OverlapPoint(origin, layerMask);
  return Engine::Physics2D::Raycast(origin, direction, length, layerMask).collider;
}

// The area must sit on the collider's own scene object. The result is empty if nothing is hit or
// the object has no such component, so callers must test it.
Engine::Ref<FindSortMatch::TargetArea> TargetUnder(const Engine::Vector3& position, const Engine::Transform& action,
                                                   float length, int layerMask) {
  const Engine::Ref<Engine::Collider2D> found = ColliderUnder(position, action, length, layerMask);
  const auto* collider = found.TryGet();
  if (!collider) return {};
  return collider->GetSceneObject().GetComponent<FindSortMatch::TargetArea>();
}

bool ObjectInside(const VisualFlow::Areas::BaseArea& area, const Engine::Transform& object) {
  const Engine::Vector3 position = object.Position();
  return area.ContainsWorldSpace({position.x, position.y});
}

bool TappedInside(const VisualFlow::Areas::BaseArea& area, const Engine::Finger& finger) {
  // A touch on the interface does not count as a tap on the area behind it.
  if (finger.IsOverGui()) return false;
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  return eye && area.ContainsScreenPosition(finger.ScreenPosition(), *eye);
}

// Compares squares and so needs no root: the threshold must be squared too. A move of (3, 4) gives
// 25 and passes a limit of 25, since equality counts; a limit of 0 passes even without movement.
bool FingerMoved(const Engine::Vector2& previous, const Engine::Vector2& current, float minSquaredDistance) {
  const float dx = current.x - previous.x;
  const float dy = current.y - previous.y;
  return dx * dx + dy * dy >= minSquaredDistance;
}

}  // namespace Games::Mechanics
