#include "engine/physics/physics2d_world.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/core/component_cast.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr float kDegToRad = kPi / 180.0f;

struct Pose2D {
  Vector2 position;
  float angleDegrees;
};

// The transform's pose in the xy plane: position, and the turn of its x axis about z.
Pose2D PoseOf(const Transform& t) {
  const Vector3 p = t.Position();
  const Vector3 right = Quat::Rotate(t.Rotation(), Vector3(1, 0, 0));
  return {{p.x, p.y}, std::atan2(right.y, right.x) * kRadToDeg};
}

// Whether the transform's world pose differs from the one last seen (and remembers it): a resting
// body skips turning its pose into an angle every step.
bool PoseChanged(const Transform& t, WorldPoseCache& seen, uint64_t now) {
  if (seen.valid && t.WorldPoseStamp() <= seen.stamp) return false;
  seen.stamp = now;
  const Vector3 p = t.Position();
  const Quaternion q = t.Rotation();
  if (seen.valid && p == seen.position && q == seen.rotation) return false;
  seen.valid = true;
  seen.position = p;
  seen.rotation = q;
  return true;
}

// The collider's placement in its body's space: the body's rigid inverse (from Box2D's cached
// sine and cosine) times the collider's local-to-world matrix.
Matrix4x4 ToBodySpace(const b2Body& body, const Matrix4x4& m) {
  const b2Transform& xf = body.GetTransform();
  Matrix4x4 out = m;
  for (int j = 0; j < 4; ++j) {
    const float x = m[j].x - xf.p.x * m[j].w, y = m[j].y - xf.p.y * m[j].w;
    out[j].x = xf.q.c * x + xf.q.s * y;
    out[j].y = -xf.q.s * x + xf.q.c * y;
  }
  return out;
}

// A body's pose read back through its transform comes out a few ulps off every step; a placement
// within this of the one the fixtures were built for keeps them (a fiftieth of Box2D's slop, and
// the change never builds up: it is measured from the placement of the last build).
constexpr float kPlacementTolerance = 1e-4f;

bool SamePlacement(const Matrix4x4& a, const Matrix4x4& b) {
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      if (std::fabs(a[j][i] - b[j][i]) > kPlacementTolerance * std::max(1.0f, std::fabs(b[j][i]))) return false;
  return true;
}

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(std::span<const Vector2> pts) {
  float area = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vector2& a = pts[i];
    const Vector2& b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

bool IsConvexCcw(const std::vector<Vector2>& pts) {
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) < 0.0f) return false;
  return true;
}

bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

using Triangle = std::array<Vector2, 3>;

// Ear clipping of a simple counter-clockwise polygon. Returns false when the outline is not simple.
bool Triangulate(const std::vector<Vector2>& pts, std::vector<Triangle>& out) {
  ScratchVector<size_t> indices;
  std::vector<size_t>& idx = *indices;
  idx.resize(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const size_t ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
      if (Cross(pts[ip], pts[ic], pts[in]) <= 0.0f) continue;
      bool empty = true;
      for (size_t j : idx) {
        if (j == ip || j == ic || j == in) continue;
        if (InTriangle(pts[j], pts[ip], pts[ic], pts[in])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({pts[ip], pts[ic], pts[in]});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped || ++guard > 10000) return false;
  }
  out.push_back({pts[idx[0]], pts[idx[1]], pts[idx[2]]});
  return true;
}

// Box2D asserts on degenerate polygons; only hand it pieces it can hull.
bool UsablePolygon(std::span<const Vector2> pts) {
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  for (size_t i = 0; i < pts.size(); ++i)
    if (glm::length(pts[(i + 1) % pts.size()] - pts[i]) <= b2_linearSlop) return false;
  return std::fabs(SignedArea(pts)) > b2_linearSlop * b2_linearSlop;
}

Vector2 Apply(const Matrix4x4& m, const Vector2& p) {
  const Vector4 r = m * Vector4(p, 0.0f, 1.0f);
  return {r.x, r.y};
}

}  // namespace

Physics2DWorld::Physics2DWorld() : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
  hook_ = Player::AddHook(FrameStage::FixedUpdate, [this] { Step(Time::FixedDeltaTime()); });
}

Physics2DWorld::~Physics2DWorld() { Shutdown(); }

void Physics2DWorld::Shutdown() {
  if (shutdown_) return;
  shutdown_ = true;
  // Components outlive the module during a reset; they must not reach into the freed world.
  for (Collider2D* c : colliders_) {
    c->fixtures_.clear();
    c->ownBody_ = c->body_ = nullptr;
    c->rigidbody_ = nullptr;
    c->shapeDirty_ = true;
  }
  for (Rigidbody2D* rb : bodies_) rb->body_ = nullptr;
  colliders_.clear();
  bodies_.clear();
  touching_.clear();
  world_.reset();
}

Collider2D* Physics2DWorld::FromFixture(const b2Fixture* f) {
  return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

void Physics2DWorld::Register(Collider2D& c) {
  if (shutdown_) return;
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
  c.shapeDirty_ = true;
}

void Physics2DWorld::Unregister(Collider2D& c) {
  std::erase(colliders_, &c);
  if (shutdown_) return;
  DestroyFixtures(c);
  DestroyOwnBody(c);
  if (c.rigidbody_) ApplyMass(*c.rigidbody_);
  c.body_ = nullptr;
  c.rigidbody_ = nullptr;
}

void Physics2DWorld::Register(Rigidbody2D& rb) {
  if (shutdown_ || rb.body_) return;
  ++bodyChanges_;
  bodies_.push_back(&rb);
  const Pose2D pose = PoseOf(rb.GetTransform());
  b2BodyDef def;
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.angleDegrees * kDegToRad;
  rb.body_ = world_->CreateBody(&def);
  rb.bodyPoseKnown_ = false;
  rb.syncedPosition_ = pose.position;
  rb.syncedAngle_ = pose.angleDegrees;
  rb.seenPose_.valid = false;
  rb.ApplySettings();
  rb.body_->SetLinearVelocity(b2Vec2(rb.pendingVelocity_.x, rb.pendingVelocity_.y));
  rb.body_->SetAngularVelocity(rb.pendingAngularVelocity_ * kDegToRad);
}

void Physics2DWorld::Unregister(Rigidbody2D& rb) {
  ++bodyChanges_;
  std::erase(bodies_, &rb);
  if (shutdown_ || !rb.body_) {
    rb.body_ = nullptr;
    return;
  }
  const b2Vec2 v = rb.body_->GetLinearVelocity();
  rb.pendingVelocity_ = {v.x, v.y};
  rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() * kRadToDeg;
  // Colliders on this body fall back to static bodies of their own at the next sync.
  for (Collider2D* c : colliders_) {
    if (c->rigidbody_ != &rb) continue;
    DestroyFixtures(*c);
    c->body_ = nullptr;
    c->rigidbody_ = nullptr;
  }
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
}

void Physics2DWorld::DestroyFixtures(Collider2D& c) {
  if (c.body_ && world_)
    for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
  c.fixtures_.clear();
  c.shapeDirty_ = true;
}

void Physics2DWorld::DestroyOwnBody(Collider2D& c) {
  if (!c.ownBody_) return;
  if (c.body_ == c.ownBody_) {
    DestroyFixtures(c);
    c.body_ = nullptr;
  }
  if (world_) world_->DestroyBody(c.ownBody_);
  c.ownBody_ = nullptr;
}

Rigidbody2D* Physics2DWorld::ResolveRigidbody(const Collider2D& c) const {
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    for (const auto& comp : t->GetSceneObject().Components()) {
      auto* rb = ComponentCast<Rigidbody2D>(comp.get());
      if (rb && rb->body_ && !rb->IsDestroyed()) return rb;
    }
  }
  return nullptr;
}

void Physics2DWorld::SyncBody(Rigidbody2D& rb) {
  if (!rb.body_ || !PoseChanged(rb.GetTransform(), rb.seenPose_, syncClock_)) return;
  const Pose2D pose = PoseOf(rb.GetTransform());
  if (pose.position != rb.syncedPosition_ || pose.angleDegrees != rb.syncedAngle_) {
    rb.body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angleDegrees * kDegToRad);
    rb.body_->SetAwake(true);
    rb.bodyPosition_ = {rb.body_->GetPosition().x, rb.body_->GetPosition().y};
    rb.bodyAngle_ = rb.body_->GetAngle();
    rb.bodyPoseKnown_ = true;
    rb.syncedPosition_ = pose.position;
    rb.syncedAngle_ = pose.angleDegrees;
  }
}

void Physics2DWorld::Sync(Collider2D& c) {
  if (shutdown_ || std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) return;
  syncClock_ = Transform::AdvancePoseClock();
  SyncRegistered(c);
}

void Physics2DWorld::SyncRegistered(Collider2D& c) {
  if (c.body_ && !c.shapeDirty_ && c.syncedBodies_ == bodyChanges_ &&
      c.GetTransform().WorldPoseStamp() <= c.syncedStamp_) {
    if (c.rigidbody_) SyncBody(*c.rigidbody_);
    return;
  }
  Rigidbody2D* rb = ResolveRigidbody(c);
  b2Body* target = nullptr;
  if (rb) {
    SyncBody(*rb);
    if (c.ownBody_) DestroyOwnBody(c);
    target = rb->body_;
  } else if (!c.ownBody_ || PoseChanged(c.GetTransform(), c.seenPose_, syncClock_)) {
    const Pose2D pose = PoseOf(c.GetTransform());
    const b2Vec2 p(pose.position.x, pose.position.y);
    const float angle = pose.angleDegrees * kDegToRad;
    if (!c.ownBody_) {
      c.seenPose_.valid = false;
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = p;
      def.angle = angle;
      c.ownBody_ = world_->CreateBody(&def);
    } else if (c.ownBody_->GetPosition() != p || c.ownBody_->GetAngle() != angle) {
      c.ownBody_->SetTransform(p, angle);
    }
    target = c.ownBody_;
  } else {
    target = c.ownBody_;
  }
  if (c.body_ != target) {
    Rigidbody2D* previous = c.rigidbody_;
    DestroyFixtures(c);
    c.body_ = target;
    c.rigidbody_ = rb;
    if (previous && previous != rb) ApplyMass(*previous);
  }
  const Matrix4x4 toBody = ToBodySpace(*target, c.GetTransform().LocalToWorldMatrix());
  if (c.shapeDirty_ || !SamePlacement(toBody, c.shapeMatrix_)) {
    Rebuild(c, toBody);
    if (rb) ApplyMass(*rb);
  }
  c.syncedStamp_ = syncClock_;
  c.syncedBodies_ = bodyChanges_;
}

void Physics2DWorld::SyncAll() {
  if (shutdown_) return;
  syncClock_ = Transform::AdvancePoseClock();
  for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
  for (Collider2D* c : colliders_) SyncRegistered(*c);
}

void Physics2DWorld::Rebuild(Collider2D& c, const Matrix4x4& toBody) {
  DestroyFixtures(c);
  c.shapeMatrix_ = toBody;
  c.shapeDirty_ = false;
  // Scratch taken out of the world while in use: a log listener that syncs again mid-rebuild
  // gets fresh storage instead of this one's.
  ColliderShapeList2D shapes = std::move(scratchShapes_);
  std::vector<Vector2> pts = std::move(scratchPoints_);
  shapes.Clear();
  c.Describe(shapes);

  b2FixtureDef def;
  def.density = std::max(0.0f, c.density_);
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  auto addPolygon = [&](std::span<const Vector2> piece) {
    if (!UsablePolygon(piece)) return;
    b2Vec2 verts[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) verts[i].Set(piece[i].x, piece[i].y);
    b2PolygonShape shape;
    shape.Set(verts, static_cast<int32>(piece.size()));
    def.shape = &shape;
    c.fixtures_.push_back(c.body_->CreateFixture(&def));
  };

  for (const ColliderShape2D& s : shapes) {
    switch (s.kind) {
      case ColliderShape2D::Kind::Circle: {
        const float sx = glm::length(Vector2(toBody[0])), sy = glm::length(Vector2(toBody[1]));
        const float radius = s.radius * std::max(sx, sy);
        if (!(radius > 0.0f)) break;
        b2CircleShape shape;
        const Vector2 center = Apply(toBody, s.center);
        shape.m_p.Set(center.x, center.y);
        shape.m_radius = radius;
        def.shape = &shape;
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
        break;
      }
      case ColliderShape2D::Kind::Polygon: {
        pts.clear();
        for (const Vector2& p : s.points) {
          const Vector2 q = Apply(toBody, p);
          if (pts.empty() || glm::length(q - pts.back()) > b2_linearSlop) pts.push_back(q);
        }
        while (pts.size() > 1 && glm::length(pts.front() - pts.back()) <= b2_linearSlop) pts.pop_back();
        if (pts.size() < 3) break;
        if (SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
        if (pts.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvexCcw(pts)) {
          addPolygon(pts);
          break;
        }
        ScratchVector<Triangle> pieces;
        if (!Triangulate(pts, *pieces))
          Log::Warning("PolygonCollider2D on '" + c.GetSceneObject().Name() + "': outline is not a simple polygon.");
        for (const Triangle& piece : *pieces) addPolygon(piece);
        break;
      }
      case ColliderShape2D::Kind::Chain: {
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
          const Vector2 a = Apply(toBody, s.points[i]), b = Apply(toBody, s.points[i + 1]);
          if (glm::length(b - a) <= b2_linearSlop) continue;
          b2EdgeShape shape;
          shape.SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
          def.shape = &shape;
          c.fixtures_.push_back(c.body_->CreateFixture(&def));
        }
        break;
      }
    }
  }
  scratchShapes_ = std::move(shapes);
  scratchPoints_ = std::move(pts);
}

void Physics2DWorld::ApplyMass(Rigidbody2D& rb) {
  if (!rb.body_ || rb.body_->GetType() != b2_dynamicBody) return;
  rb.body_->ResetMassData();
  b2MassData md;
  rb.body_->GetMassData(&md);
  const float mass = rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
  // Keep the shape's distribution, only its total: scale the inertia with the mass.
  md.I = md.mass > 0.0f ? md.I * (mass / md.mass) : 0.0f;
  md.mass = mass;
  rb.body_->SetMassData(&md);
}

bool Physics2DWorld::WereTouching(const Collider2D& a, const Collider2D& b) const {
  const int64_t x = a.GetInstanceID(), y = b.GetInstanceID();
  const PairKey key = x < y ? PairKey{x, y} : PairKey{y, x};
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const PairState& st, const PairKey& k) { return st.key < k; });
  return it != touching_.end() && it->key == key;
}

bool Physics2DWorld::Accepts(const Collider2D& c, int layerMask) const {
  if (c.IsDestroyed() || !c.body_ || !c.body_->IsEnabled()) return false;
  if (c.isTrigger_ && !queriesHitTriggers) return false;
  return LayerMask::Contains(layerMask, c.GetSceneObject().Layer());
}

void Physics2DWorld::WriteBack(Rigidbody2D& rb) {
  if (!rb.body_ || rb.body_->GetType() == b2_staticBody) return;
  const b2Vec2 p = rb.body_->GetPosition();
  const float raw = rb.body_->GetAngle();
  if (rb.bodyPoseKnown_ && Vector2(p.x, p.y) == rb.bodyPosition_ && raw == rb.bodyAngle_) return;
  rb.bodyPosition_ = {p.x, p.y};
  rb.bodyAngle_ = raw;
  rb.bodyPoseKnown_ = true;
  const float angle = raw * kRadToDeg;
  Transform& t = rb.GetTransform();
  if (Vector2(p.x, p.y) == rb.syncedPosition_ && angle == rb.syncedAngle_) return;
  const Vector3 old = t.Position();
  t.SetPosition({p.x, p.y, old.z});
  // Only touch the rotation when the body turned, so a tilt about x or y set by the game stays.
  if (std::fabs(angle - rb.syncedAngle_) > 1e-6f) t.SetRotation(Quat::AngleAxis(angle, Vector3(0, 0, 1)));
  const Pose2D pose = PoseOf(t);
  rb.syncedPosition_ = pose.position;
  rb.syncedAngle_ = pose.angleDegrees;
  // The write just made counts as seen by the body.
  rb.seenPose_.valid = false;
  PoseChanged(t, rb.seenPose_, Transform::AdvancePoseClock());
}

void Physics2DWorld::Step(float dt) {
  if (shutdown_ || !(dt > 0.0f)) return;
  SyncAll();
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    rb->restoreVelocity_ = false;
    if (rb->hasMoveTarget_ || rb->hasRotationTarget_) {
      const b2Vec2 v = rb->body_->GetLinearVelocity();
      rb->velocityBeforeMove_ = {v.x, v.y};
      rb->angularBeforeMove_ = rb->body_->GetAngularVelocity();
      rb->restoreVelocity_ = true;
      if (rb->hasMoveTarget_) {
        const b2Vec2 p = rb->body_->GetPosition();
        const b2Vec2 step(rb->moveTarget_.x - p.x, rb->moveTarget_.y - p.y);
        // Box2D caps a body's travel per step; a longer move is a jump.
        if (step.Length() > 0.9f * b2_maxTranslation)
          rb->body_->SetTransform(b2Vec2(rb->moveTarget_.x, rb->moveTarget_.y), rb->body_->GetAngle());
        else
          rb->body_->SetLinearVelocity(b2Vec2(step.x / dt, step.y / dt));
      }
      if (rb->hasRotationTarget_) {
        const float delta = rb->rotationTarget_ * kDegToRad - rb->body_->GetAngle();
        rb->body_->SetAngularVelocity(delta / dt);
      }
      rb->body_->SetAwake(true);
      rb->hasMoveTarget_ = rb->hasRotationTarget_ = false;
    }
  }
  world_->Step(dt, 8, 3);
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    if (rb->restoreVelocity_) {
      rb->body_->SetLinearVelocity(b2Vec2(rb->velocityBeforeMove_.x, rb->velocityBeforeMove_.y));
      rb->body_->SetAngularVelocity(rb->angularBeforeMove_);
      rb->restoreVelocity_ = false;
    }
    WriteBack(*rb);
  }
  DispatchContacts();
}

namespace {

enum class ContactPhase { Enter, Stay, Exit };

// Scratch that contact delivery reuses from step to step, one slot per nesting level (a listener
// may step the physics again), so a warm step allocates nothing.
template <class T>
class ScratchStack {
 public:
  T& Acquire() {
    if (depth_ == slots_.size()) slots_.push_back(std::make_unique<T>());
    return *slots_[depth_++];
  }
  void Release() { --depth_; }

 private:
  std::vector<std::unique_ptr<T>> slots_;
  size_t depth_ = 0;
};

ScratchStack<std::vector<std::shared_ptr<Component>>>& ListenerScratch() {
  thread_local ScratchStack<std::vector<std::shared_ptr<Component>>> stack;
  return stack;
}

ScratchStack<Collision2D>& CollisionScratch() {
  thread_local ScratchStack<Collision2D> stack;
  return stack;
}

// Appends the enabled listener components of the object; nothing is copied when it has none.
void CollectListeners(const SceneObject& obj, std::vector<std::shared_ptr<Component>>& out) {
  if (obj.IsDestroyed() || !obj.ActiveInHierarchy()) return;
  for (const auto& comp : obj.Components())
    if (!comp->IsDestroyed() && ComponentCast<IPhysicsListener2D>(comp.get())) out.push_back(comp);
}

bool HasListener(const SceneObject& obj) {
  if (obj.IsDestroyed() || !obj.ActiveInHierarchy()) return false;
  for (const auto& comp : obj.Components())
    if (!comp->IsDestroyed() && ComponentCast<IPhysicsListener2D>(comp.get())) return true;
  return false;
}

}  // namespace

// Kept per collider until an object is destroyed, a component added or an object switched on or
// off anywhere (what the answer depends on), or the collider's body changes.
bool Physics2DWorld::Listens(const Collider2D& c) {
  const Rigidbody2D* rb = c.rigidbody_;
  const uint64_t stamp = Object::StructureStamp();
  if (c.listenStamp_ == stamp && c.listenBody_ == rb) return c.listens_;
  const bool listens =
      HasListener(c.GetSceneObject()) ||
      (rb && !rb->IsDestroyed() && &rb->GetSceneObject() != &c.GetSceneObject() && HasListener(rb->GetSceneObject()));
  c.listenStamp_ = stamp;
  c.listenBody_ = rb;
  c.listens_ = listens;
  return listens;
}

void Physics2DWorld::Deliver(int phase, const PairState& st, bool selfIsA) {
  Collider2D& self = selfIsA ? *st.a : *st.b;
  Collider2D& other = selfIsA ? *st.b : *st.a;
  if (self.IsDestroyed()) return;
  auto& listenersSlot = ListenerScratch();
  std::vector<std::shared_ptr<Component>>& listeners = listenersSlot.Acquire();
  listeners.clear();
  // The listeners are held for the whole delivery: a callback may destroy or add components.
  CollectListeners(self.GetSceneObject(), listeners);
  if (Rigidbody2D* rb = self.rigidbody_; rb && !rb->IsDestroyed() && &rb->GetSceneObject() != &self.GetSceneObject())
    CollectListeners(rb->GetSceneObject(), listeners);
  if (listeners.empty()) {
    listenersSlot.Release();
    return;
  }
  Collision2D* collision = nullptr;
  if (!st.trigger) {
    collision = &CollisionScratch().Acquire();
    Collision2D& c = *collision;
    c.collider = RefTo(&other);
    c.otherCollider = RefTo(&self);
    c.rigidbody = other.AttachedRigidbody();
    c.otherRigidbody = self.AttachedRigidbody();
    c.gameObject = other.IsDestroyed() ? Ref<SceneObject>() : other.SceneObjectRef();
    const Vector2 vo = c.rigidbody ? c.rigidbody->Velocity() : Vector2(0.0f);
    const Vector2 vs = c.otherRigidbody ? c.otherRigidbody->Velocity() : Vector2(0.0f);
    c.relativeVelocity = vo - vs;
    // The stored normal points from a to b; the listener's points from the other towards itself.
    const Vector2 n = selfIsA ? -st.normal : st.normal;
    c.contacts.clear();
    for (int i = 0; i < st.pointCount; ++i) c.contacts.push_back({st.points[i], n, st.separations[i]});
  }
  const auto p = static_cast<ContactPhase>(phase);
  for (const auto& comp : listeners) {
    if (comp->IsDestroyed() || !comp->IsActiveAndEnabled()) continue;
    try {
      IPhysicsListener2D& l = *ComponentCast<IPhysicsListener2D>(comp.get());
      if (st.trigger) {
        if (p == ContactPhase::Enter)
          l.OnTriggerEnter2D(other);
        else if (p == ContactPhase::Stay)
          l.OnTriggerStay2D(other);
        else
          l.OnTriggerExit2D(other);
      } else {
        if (p == ContactPhase::Enter)
          l.OnCollisionEnter2D(*collision);
        else if (p == ContactPhase::Stay)
          l.OnCollisionStay2D(*collision);
        else
          l.OnCollisionExit2D(*collision);
      }
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
  if (collision) {
    // Drop the handles, keep the contact list's capacity for the next delivery.
    collision->collider = {};
    collision->otherCollider = {};
    collision->rigidbody = {};
    collision->otherRigidbody = {};
    collision->gameObject = {};
    collision->contacts.clear();
    CollisionScratch().Release();
  }
  listeners.clear();
  listenersSlot.Release();
}

namespace {

class OverlapCollector final : public b2QueryCallback {
 public:
  explicit OverlapCollector(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* fixture) override {
    out_.push_back(fixture);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

bool NeedsOwnOverlapTest(const b2Fixture& a, const b2Fixture& b) {
  const b2BodyType ta = a.GetBody()->GetType(), tb = b.GetBody()->GetType();
  // Box2D makes contacts only when a dynamic body takes part; triggers also react to kinematic ones.
  if (ta == b2_dynamicBody || tb == b2_dynamicBody) return false;
  if (ta != b2_kinematicBody && tb != b2_kinematicBody) return false;
  return a.IsSensor() || b.IsSensor();
}

}  // namespace

Physics2DWorld::PairState Physics2DWorld::MakePair(Collider2D& a, Collider2D& b) {
  const bool swap = a.GetInstanceID() > b.GetInstanceID();
  PairState st;
  st.first = swap ? &b : &a;
  st.second = swap ? &a : &b;
  st.key = {st.first->GetInstanceID(), st.second->GetInstanceID()};
  st.order = static_cast<uint32_t>(now_.size());
  return st;
}

void Physics2DWorld::FindKinematicTriggerOverlaps() {
  for (Collider2D* c : colliders_) {
    if (!c->isTrigger_ || !c->body_ || !c->body_->IsEnabled()) continue;
    for (b2Fixture* f : c->fixtures_) {
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        near_.clear();
        OverlapCollector collect(near_);
        world_->QueryAABB(&collect, f->GetAABB(child));
        for (b2Fixture* g : near_) {
          Collider2D* d = FromFixture(g);
          if (!d || d == c || !g->GetBody()->IsEnabled() || !NeedsOwnOverlapTest(*f, *g)) continue;
          bool overlap = false;
          for (int32 gc = 0; gc < g->GetShape()->GetChildCount() && !overlap; ++gc)
            overlap = b2TestOverlap(f->GetShape(), child, g->GetShape(), gc, f->GetBody()->GetTransform(),
                                    g->GetBody()->GetTransform());
          if (!overlap) continue;
          PairState st = MakePair(*c, *d);
          st.trigger = true;
          now_.push_back(std::move(st));
        }
      }
    }
  }
}

void Physics2DWorld::DispatchContacts() {
  now_.clear();
  for (b2Contact* ct = world_->GetContactList(); ct; ct = ct->GetNext()) {
    if (!ct->IsTouching()) continue;
    Collider2D* a = FromFixture(ct->GetFixtureA());
    Collider2D* b = FromFixture(ct->GetFixtureB());
    if (!a || !b || a == b) continue;
    PairState st = MakePair(*a, *b);
    st.trigger = ct->GetFixtureA()->IsSensor() || ct->GetFixtureB()->IsSensor();
    if (!st.trigger) {
      b2WorldManifold wm;
      ct->GetWorldManifold(&wm);
      st.pointCount = std::min(ct->GetManifold()->pointCount, static_cast<int32>(b2_maxManifoldPoints));
      st.normal = {wm.normal.x, wm.normal.y};
      if (a->GetInstanceID() > b->GetInstanceID()) st.normal = -st.normal;
      for (int i = 0; i < st.pointCount; ++i) {
        st.points[i] = {wm.points[i].x, wm.points[i].y};
        st.separations[i] = wm.separations[i];
      }
    }
    now_.push_back(std::move(st));
  }
  FindKinematicTriggerOverlaps();
  // One record per pair: the first found (a Box2D contact before an overlap of our own) wins.
  std::sort(now_.begin(), now_.end(),
            [](const PairState& x, const PairState& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
  now_.erase(
      std::unique(now_.begin(), now_.end(), [](const PairState& x, const PairState& y) { return x.key == y.key; }),
      now_.end());

  // Enter and stay in pair order, then exits: a merge of the two sorted lists. A pair keeps the
  // handles it took when it began; only pairs with a listener on either side become events.
  events_.clear();
  size_t j = 0;
  for (PairState& st : now_) {
    while (j < touching_.size() && touching_[j].key < st.key) ++j;
    const bool stay = j < touching_.size() && touching_[j].key == st.key;
    if (stay) {
      st.a = std::move(touching_[j].a);
      st.b = std::move(touching_[j].b);
    } else {
      st.a = std::static_pointer_cast<Collider2D>(st.first->SharedFromThis());
      st.b = std::static_pointer_cast<Collider2D>(st.second->SharedFromThis());
    }
    if (Listens(*st.a) || Listens(*st.b))
      events_.push_back({stay ? static_cast<int>(ContactPhase::Stay) : static_cast<int>(ContactPhase::Enter), st});
  }
  for (PairState& st : touching_) {
    if (!st.a) continue;  // still touching: its handles moved on
    if ((!st.a->IsDestroyed() && Listens(*st.a)) || (!st.b->IsDestroyed() && Listens(*st.b)))
      events_.push_back({static_cast<int>(ContactPhase::Exit), std::move(st)});
  }
  std::swap(touching_, now_);
  now_.clear();

  // Listeners may step the world again; this delivery keeps its own list meanwhile.
  std::vector<ContactEvent> events = std::move(events_);
  for (const ContactEvent& e : events) {
    Deliver(e.phase, e.state, true);
    Deliver(e.phase, e.state, false);
  }
  events.clear();
  if (events_.capacity() < events.capacity()) events_ = std::move(events);
}

}  // namespace Engine
