#pragma once
#include <limits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

class Transform;

// Base of the 3D query colliders. They take part in ray queries only (no simulation).
class Collider : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value) { isTrigger_ = value; }

  // Distance along the ray to the surface and the outward normal there; a ray that starts inside
  // the collider does not hit it.
  virtual bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isTrigger_ = false;
};

// A box of `size` around `center` in the transform's space (rotated and scaled with it).
class BoxCollider : public Collider {
 public:
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& c) { center_ = c; }
  const Vector3& Size() const { return size_; }
  void SetSize(const Vector3& s) { size_ = s; }
  bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;

 private:
  Vector3 center_{0.0f};
  Vector3 size_{1.0f};
};

// A sphere around `center` (transform space); the radius grows with the largest scale axis.
class SphereCollider : public Collider {
 public:
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& c) { center_ = c; }
  float Radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;

 private:
  Vector3 center_{0.0f};
  float radius_ = 0.5f;
};

// An infinite plane through the transform's position, facing its up axis; hit from the front only.
class PlaneCollider : public Collider {
 public:
  bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;
};

struct RaycastHit {
  Ref<Collider> collider;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
  Ref<Transform> transform;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

// 3D ray queries against the enabled colliders on active objects, by the engine's own geometry.
class Physics {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // Nearest hit within maxDistance; false (and an empty hit) when nothing is hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                            int layerMask = DefaultRaycastLayers);
};

}  // namespace Engine
