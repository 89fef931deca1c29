/*
 * Answers 3D ray queries by testing the ray against collider shapes directly, with no simulation
 * step and no spatial index. Colliders enter a shared list when enabled and leave it when
 * disabled; RaycastAll filters that list by trigger flag and layer, asks each remaining collider
 * for its own hit and sorts the hits by distance. Both Raycast overloads go through RaycastAll, so
 * a plain yes/no query still tests the whole list.
 */
#include "engine/physics/physics3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/layer_mask.hpp"

namespace Engine {

namespace {

struct Physics3DWorld : IEngineModule {
  std::vector<Collider*> colliders;  // enabled, in enable order
  bool queriesHitTriggers = true;
};

}  // namespace

void Collider::OnEnable() { Player::Module<Physics3DWorld>().colliders.push_back(this); }

void Collider::OnDisable() {
  // The list holds raw pointers, so a collider has to leave it here; with no world module there is
  // no list to leave.
  if (auto* w = Player::TryModule<Physics3DWorld>()) std::erase(w->colliders, this);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
  // Slab test in the box's own space, where it is axis aligned; distances are mapped back to world.
  const Matrix4x4 toLocal = GetTransform().WorldToLocalMatrix();
  // The w of 1 applies the matrix's translation to the origin, the 0 below keeps it off the
  // direction. Subtracting the centre leaves a box spanning -h to h.
  const Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1.0f)) - center_;
  const Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0.0f));
  const Vector3 h = glm::abs(size_) * 0.5f;
  float tNear = -Physics::Infinity, tFar = Physics::Infinity;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, so it misses unless its origin lies
    // between them; this also avoids dividing by nearly zero.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    // With h 0.5, origin 2 and direction -1, t1 is 2.5 and t2 is 1.5; the swap makes 1.5 the
    // entry, through the positive face, so the sign becomes +1.
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    // The ray is inside the box only once it has entered all slabs, so the latest entry gives the
    // distance and the face.
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      sign = s;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // Local t is world t because the local direction was not renormalised.
  if (axis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
  distance = tNear;
  Vector3 n(0.0f);
  n[axis] = sign;
  // Normals go to world space with the inverse transpose (non-uniform scale).
  normal = Ray::Normalized(Vector3(glm::transpose(toLocal) * Vector4(n, 0.0f)));
  return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
  const Transform& t = GetTransform();
  const Vector3 c = t.TransformPoint(center_);
  const Vector3 s = glm::abs(t.LossyScale());
  const float r = radius_ * std::max({s.x, s.y, s.z});
  const Vector3 m = ray.origin - c;
  // Solves t² + 2bt + cc = 0, which requires a unit direction. From 5 away, aimed at the centre of
  // a radius 1 sphere: b = -5, cc = 24, disc = 1, hit = 4.
  const float b = glm::dot(m, ray.direction);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0.0f) return false;  // starts inside
  if (b > 0.0f) return false;    // pointing away
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  const float hit = -b - std::sqrt(disc);
  if (hit < 0.0f || hit > maxDistance) return false;
  distance = hit;
  normal = Ray::Normalized(ray.GetPoint(hit) - c);
  return true;
}

bool PlaneCollider::Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
  const Transform& t = GetTransform();
  const Plane plane(t.Up(), t.Position());
  if (plane.GetDistanceToPoint(ray.origin) < 0.0f) return false;
  float enter = 0.0f;
  if (!plane.Raycast(ray, enter) || enter > maxDistance) return false;
  distance = enter;
  normal = plane.normal;
  return true;
}

bool Physics::QueriesHitTriggers() { return Player::Module<Physics3DWorld>().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { Player::Module<Physics3DWorld>().queriesHitTriggers = value; }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  auto* w = Player::TryModule<Physics3DWorld>();
  if (!w || glm::length(ray.direction) < 0.5f) return out;
  // Iterating a copy keeps the loop valid if the registered list changes meanwhile.
  const std::vector<Collider*> colliders = w->colliders;
  for (Collider* c : colliders) {
    if (c->IsDestroyed() || (c->IsTrigger() && !w->queriesHitTriggers)) continue;
    if (!LayerMask::Contains(layerMask, c->GetSceneObject().Layer())) continue;
    float d = 0.0f;
    Vector3 n(0.0f);
    if (!c->Raycast(ray, maxDistance, d, n)) continue;
    out.push_back({RefTo(c), ray.GetPoint(d), n, d, c->GetSceneObject().TransformRef()});
  }
  // Stable, so hits at equal distance stay in enable order.
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  // A miss overwrites the caller's hit too, so no earlier result lingers.
  hit = hits.empty() ? RaycastHit{} : hits.front();
  return !hits.empty();
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace Engine
