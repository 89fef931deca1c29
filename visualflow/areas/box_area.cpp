/*
 * Answers the area questions for a rectangle in two ways: containment computes from size and the
 * current position, while touching and picking use the collider that Awake creates when the
 * template gave none. Position feeds Center and both containment tests, so they follow the
 * transform as it moves.
 */
#include "visualflow/areas/box_area.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.hpp"
#include "engine/math/ray.hpp"

namespace VisualFlow::Areas {

namespace {

// Slab test of a ray against an axis-aligned box (faces included); an axis the ray runs parallel
// to needs the origin within the slab.
bool RayHitsBox(const Engine::Ray& ray, const Engine::Vector3& min, const Engine::Vector3& max) {
  // Starting at 0 rejects a box that lies wholly behind the ray's origin.
  float enter = 0.0f;
  float leave = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis];
    const float d = ray.direction[axis];
    if (std::fabs(d) < 1e-12f) {
      if (o < min[axis] || o > max[axis]) return false;
      continue;
    }
    float t0 = (min[axis] - o) / d;
    float t1 = (max[axis] - o) / d;
    // A negative direction component meets the max face first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    // The ray hits if the intervals of all axes overlap. From (0.2, 0, -10) along (0, 0, 1), a
    // flat 1 by 1 box at the origin passes x and y as parallel axes; z gives t0 = t1 = 10, so
    // enter equals leave, which still counts as a hit.
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void BoxArea::Awake() {
  trans = Engine::RefTo(&GetTransform());
  if (!boxCollider) {
    boxCollider = GetSceneObject().AddComponent<Engine::BoxCollider2D>();
    boxCollider->SetIsTrigger(true);
    boxCollider->SetSize(size);
  }
}

// trans may still be unset before Awake has run, hence the fallback to the component's own
// transform.
Engine::Vector3 BoxArea::Position() const { return trans ? trans->Position() : GetTransform().Position(); }

Engine::Vector3 BoxArea::Center() const { return Position(); }

Engine::Ref<Engine::Collider2D> BoxArea::Collider() const { return boxCollider; }

bool BoxArea::Intersect(const BaseArea& otherArea) const { return boxCollider->IsTouching(otherArea.Collider()); }

bool BoxArea::ContainsWorldSpace(const Engine::Vector2& position) const {
  const Engine::Vector3 c = Position();
  const Engine::Vector2 h = size * 0.5f;
  return c.x - h.x <= position.x && position.x <= c.x + h.x && c.y - h.y <= position.y && position.y <= c.y + h.y;
}

bool BoxArea::ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const {
  const Engine::Ray ray = renderCamera.ScreenPointToRay(screenPos);
  const Engine::Vector3 c = Position();
  const Engine::Vector3 h(size.x * 0.5f, size.y * 0.5f, 0.0f);
  return RayHitsBox(ray, c - h, c + h);
}

void BoxArea::Occupy(const Engine::Vector2& /*position*/) { SetActive(false); }

void BoxArea::MoveBoxArea() {
  Engine::Transform& t = trans ? *trans : GetTransform();
  t.SetPosition({targetPos.x, targetPos.y, 0.0f});
}

}  // namespace VisualFlow::Areas
