#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/component_type_bits.hpp"
#include "engine/core/object.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
  Vector2 point{0.0f};
  Vector2 normal{0.0f};  // points from the other collider towards this one
  float separation = 0.0f;
};

// What a collision callback receives: `otherCollider` is the listener's own collider, `collider`
// the one it touched.
struct Collision2D {
  Ref<Collider2D> collider;
  Ref<Collider2D> otherCollider;
  Ref<Rigidbody2D> rigidbody;
  Ref<Rigidbody2D> otherRigidbody;
  Ref<SceneObject> gameObject;  // the object of `collider`
  Vector2 relativeVelocity{0.0f};
  std::vector<ContactPoint2D> contacts;
};

// Implemented by components that want contact and trigger callbacks of colliders on their object
// (or of the colliders attached to their object's Rigidbody2D). Delivered after each fixed physics
// step to enabled components on active objects. Exit also follows a collider that was disabled or
// destroyed while touching.
class IPhysicsListener2D {
 public:
  virtual ~IPhysicsListener2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

// The stay callbacks a listener type overrides, recorded when the component is made (see
// ComponentTypeBits): a resting contact is reported every step, so the engine builds and sends a
// stay only to colliders with a listener that has the callback. A callback the type does not
// declare names the interface's own, of the interface's member type; an override anywhere below,
// or one that cannot be named from here, counts as overridden.
inline constexpr uint8_t kListensCollisionStay2D = 1;
inline constexpr uint8_t kListensTriggerStay2D = 2;
// The bit of the stay callback a pair of this kind calls.
constexpr uint8_t StayCallbackBit(bool trigger) { return trigger ? kListensTriggerStay2D : kListensCollisionStay2D; }
template <class T>
requires std::is_base_of_v<IPhysicsListener2D, T>
struct ComponentTypeBits<T> {
  static constexpr uint8_t value =
      (requires {
        requires std::is_same_v<decltype(&T::OnCollisionStay2D), void (IPhysicsListener2D::*)(const Collision2D&)>;
      }
           ? 0
           : kListensCollisionStay2D) |
      (requires { requires std::is_same_v<decltype(&T::OnTriggerStay2D), void (IPhysicsListener2D::*)(Collider2D&)>; }
           ? 0
           : kListensTriggerStay2D);
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vector2 point{0.0f};
  Vector2 normal{0.0f};
  float distance = 0.0f;
  float fraction = 0.0f;  // of the cast's length (0 when the length is unlimited or zero)
  explicit operator bool() const { return static_cast<bool>(collider); }
};

// Scene-wide 2D physics settings and queries. Every query first brings colliders up to date with
// their transforms, so a pose set by game code between frames is seen at once. Queries include
// trigger colliders unless QueriesHitTriggers is off, and only see enabled colliders on active
// objects whose layer is in the mask.
class Physics2D {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static Vector2 Gravity();
  static void SetGravity(const Vector2& gravity);
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // Whether a ray that starts inside a collider reports it (at distance 0).
  static bool QueriesStartInColliders();
  static void SetQueriesStartInColliders(bool value);

  // A collider containing the point: the first Box2D's broad phase reports when several do (its
  // order, not a drawing order); null when none.
  static Ref<Collider2D> OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers);
  static std::vector<Ref<Collider2D>> OverlapPointAll(const Vector2& point, int layerMask = DefaultRaycastLayers);

  // Nearest hit along the ray within `distance`. A zero direction is a point query at the origin:
  // the collider OverlapPoint reports there, at distance 0 with a zero normal.
  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = Infinity,
                              int layerMask = DefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                              float distance = Infinity, int layerMask = DefaultRaycastLayers);

  // A 3D ray against the 2D colliders, each taken in the plane z = its transform's world z: the
  // nearest along the ray (distance in 3D units). Used to pick 2D objects through a camera.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Infinity,
                                         int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Infinity,
                                                         int layerMask = DefaultRaycastLayers);
  // The same into `out` (emptied first), reusing its storage.
  static void GetRayIntersectionAll(const Ray& ray, std::vector<RaycastHit2D>& out, float distance = Infinity,
                                    int layerMask = DefaultRaycastLayers);

  // Whether the two colliders were touching after the last physics step.
  static bool IsTouching(const Collider2D& a, const Collider2D& b);

  // Pushes every collider's and body's transform pose into the physics world now.
  static void SyncTransforms();
  // Runs one physics step of `dt` seconds at once (normally the engine steps in FixedUpdate).
  static void Simulate(float dt);
};

}  // namespace Engine
