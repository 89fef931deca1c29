#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/pose_cache.hpp"

class b2Body;
class b2Fixture;

namespace Engine {

class Rigidbody2D;
class Physics2DWorld;

// A contact listener component as the physics world keeps it (engine-internal).
struct ListenerEntry2D {
  Component* component;
  IPhysicsListener2D* listener;
};

// Geometry of a collider in its own space (offset applied), before its transform.
struct ColliderShape2D {
  enum class Kind { Polygon, Circle, Chain };
  Kind kind = Kind::Polygon;
  std::vector<Vector2> points;  // polygon outline (any winding, may be concave) or chain vertices
  Vector2 center{0.0f};         // circle
  float radius = 0.0f;          // circle
};

// The shapes a collider describes itself with. Clearing keeps every slot and its points' storage,
// so the physics world describes a collider again without touching the heap.
class ColliderShapeList2D {
 public:
  // A fresh shape of the kind, in a reused slot (points empty, circle zeroed).
  ColliderShape2D& Add(ColliderShape2D::Kind kind) {
    if (count_ == slots_.size()) slots_.emplace_back();
    ColliderShape2D& s = slots_[count_++];
    s.kind = kind;
    s.points.clear();
    s.center = Vector2(0.0f);
    s.radius = 0.0f;
    return s;
  }
  void Clear() { count_ = 0; }
  size_t Size() const { return count_; }
  const ColliderShape2D* begin() const { return slots_.data(); }
  const ColliderShape2D* end() const { return slots_.data() + count_; }

 private:
  std::vector<ColliderShape2D> slots_;
  size_t count_ = 0;
};

// Base of the 2D colliders. Without a Rigidbody2D on its object or a parent it is a static
// collider that follows its transform; with one it moves with that body. The transform's rotation
// about z and its x/y scale shape the collider; depth plays no part.
class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool WantsFrameSteps() const override { return false; }

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  const Vector2& Offset() const { return offset_; }
  void SetOffset(const Vector2& offset);
  float Density() const { return density_; }
  void SetDensity(float density);
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // World-space bounding box (z: the transform's depth, no thickness); empty at the transform's
  // position while the collider is disabled or has no usable geometry.
  Engine::Bounds Bounds() const;
  // Whether the world point lies inside (edges count as inside; edge colliders have no inside).
  bool OverlapPoint(const Vector2& point) const;
  // Contact state after the last physics step.
  bool IsTouching(const Collider2D& other) const;
  bool IsTouching(const Ref<Collider2D>& other) const;
  Ref<Rigidbody2D> AttachedRigidbody() const;

  // The collider's geometry in its own space; subclasses add their shapes to `out`.
  virtual void Describe(ColliderShapeList2D& out) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Geometry changed: the physics shape is rebuilt at the next sync.
  void MarkShapeDirty() {
    shapeDirty_ = true;
    ++shapeEdits_;
  }

 private:
  friend class Physics2DWorld;

  bool isTrigger_ = false;
  Vector2 offset_{0.0f};
  float density_ = 1.0f;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  // Counts MarkShapeDirty on every collider (main thread): the sync's resting check, which reads
  // no collider, looks at each of them once after one.
  inline static uint64_t shapeEdits_ = 0;
  // Physics-world state, owned by Physics2DWorld.
  bool shapeDirty_ = true;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  b2Body* body_ = nullptr;     // body the fixtures hang on (ownBody_ or the rigidbody's)
  Rigidbody2D* rigidbody_ = nullptr;
  // Pose clock and rigidbody registrations at the last full sync: while neither the transform
  // chain nor the registrations changed, body, placement and shape are still right. Kept beside
  // the body pointers: a resting step's sync reads only these.
  uint64_t syncedStamp_ = 0;
  uint64_t syncedBodies_ = 0;
  // The rigidbody sits on this collider's own object (one transform for both).
  bool rigidbodyOnObject_ = false;
  std::vector<b2Fixture*> fixtures_;
  Matrix4x4 shapeMatrix_{0.0f};  // collider space to body space used for the current fixtures
  WorldPoseCache seenPose_;
  // Whether a contact listener sits on this object or its body's, as of Object::StructureStamp()
  // `listenStamp_` with `listenBody_` as the body: contacts are handed over only when one does.
  mutable uint64_t listenStamp_ = 0;
  mutable const Rigidbody2D* listenBody_ = nullptr;
  mutable bool listens_ = false;
  mutable uint8_t listenerStays_ = 0;  // the stay callbacks its listeners have (kListens...Stay2D)
  // Those listeners (on this object first, then on the body's), as of the same stamp and body.
  mutable std::vector<ListenerEntry2D> listeners_;
};

class BoxCollider2D : public Collider2D {
 public:
  const Vector2& Size() const { return size_; }
  void SetSize(const Vector2& size) {
    size_ = size;
    MarkShapeDirty();
  }
  void Describe(ColliderShapeList2D& out) const override;

 private:
  Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public Collider2D {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    MarkShapeDirty();
  }
  void Describe(ColliderShapeList2D& out) const override;

 private:
  float radius_ = 0.5f;
};

// A simple polygon (convex or concave, either winding); split into convex pieces for Box2D.
class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D();
  const std::vector<Vector2>& Points() const { return points_; }
  void SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    MarkShapeDirty();
  }
  void Describe(ColliderShapeList2D& out) const override;

 private:
  std::vector<Vector2> points_;
};

// An open chain of line segments; it collides but has no inside.
class EdgeCollider2D : public Collider2D {
 public:
  EdgeCollider2D();
  const std::vector<Vector2>& Points() const { return points_; }
  void SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    MarkShapeDirty();
  }
  void Describe(ColliderShapeList2D& out) const override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace Engine
