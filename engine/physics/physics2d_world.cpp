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
#include "engine/core/world.hpp"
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
// Whether any of `fixtures` is in a touching contact. A fixture that touches nothing can be
// destroyed, rebuilt or moved (on a static body) without changing the set of touching pairs: a new
// overlap only starts touching once a body in it is awake, and Box2D updates no contact between
// sleeping or static bodies.
bool AnyTouching(const b2Body* body, const std::vector<b2Fixture*>& fixtures) {
  if (!body) return false;
  for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    const b2Contact* k = e->contact;
    if (!k->IsTouching()) continue;
    for (const b2Fixture* f : fixtures)
      if (k->GetFixtureA() == f || k->GetFixtureB() == f) return true;
  }
  return false;
}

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

Physics2DWorld::Physics2DWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), watchedDeaths_(Transform::WatchedDeaths()) {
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
  ++attachChanges_;
  colliders_.clear();
  bodies_.clear();
  colliderPoses_.clear();
  bodyPoses_.clear();
  PinTouching();
  touching_.clear();
  staysValid_ = false;
  if (deliveryDepth_ == 0) {
    records_.clear();
    freeRecords_.clear();
  }
  world_.reset();
}

Collider2D* Physics2DWorld::FromFixture(const b2Fixture* f) {
  return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

void Physics2DWorld::Register(Collider2D& c) {
  if (shutdown_) return;
  if (const auto it = std::find(colliders_.begin(), colliders_.end(), &c); it != colliders_.end()) {
    colliderPoses_[static_cast<size_t>(it - colliders_.begin())].synced = 0;
  } else {
    Transform& t = c.GetTransform();
    t.WatchDestruction();
    colliders_.push_back(&c);
    colliderPoses_.push_back({&t});
  }
  c.shapeDirty_ = true;
}

void Physics2DWorld::Unregister(Collider2D& c) {
  const auto it = std::find(colliders_.begin(), colliders_.end(), &c);
  if (it != colliders_.end()) {
    colliderPoses_.erase(colliderPoses_.begin() + (it - colliders_.begin()));
    colliders_.erase(it);
  }
  if (shutdown_) return;
  DestroyFixtures(c);
  DestroyOwnBody(c);
  if (c.rigidbody_) ApplyMass(*c.rigidbody_);
  c.body_ = nullptr;
  c.rigidbody_ = nullptr;
  ++attachChanges_;
}

void Physics2DWorld::Register(Rigidbody2D& rb) {
  if (shutdown_ || rb.body_) return;
  ++bodyChanges_;
  contactsChanged_ = true;
  bodies_.push_back(&rb);
  Transform& t = rb.GetTransform();
  t.WatchDestruction();
  bodyPoses_.push_back({&t, 0, nullptr});
  const Pose2D pose = PoseOf(t);
  b2BodyDef def;
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.angleDegrees * kDegToRad;
  rb.body_ = world_->CreateBody(&def);
  bodyPoses_.back().body = rb.body_;
  movesInFlight_ = true;  // a target set while it was away is taken at the next step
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
  contactsChanged_ = true;
  if (const auto it = std::find(bodies_.begin(), bodies_.end(), &rb); it != bodies_.end()) {
    bodyPoses_.erase(bodyPoses_.begin() + (it - bodies_.begin()));
    bodies_.erase(it);
  }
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
  ++attachChanges_;
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
}

void Physics2DWorld::DestroyFixtures(Collider2D& c) {
  // A fixture rebuilt every step (a collider under a scaling tween) that touches nothing leaves
  // the touching pairs as they were, so a world at rest keeps its quiet step.
  if (!c.fixtures_.empty() && (!c.body_ || !world_ || AnyTouching(c.body_, c.fixtures_))) contactsChanged_ = true;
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
  contactsChanged_ = true;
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
  if (!rb.body_) return;
  const Transform& t = rb.GetTransform();
  // The resting case first, without a call.
  if (rb.seenPose_.valid && t.WorldPoseStamp() <= rb.seenPose_.stamp) return;
  if (!PoseChanged(t, rb.seenPose_, syncClock_)) return;
  const Pose2D pose = PoseOf(rb.GetTransform());
  if (pose.position != rb.syncedPosition_ || pose.angleDegrees != rb.syncedAngle_) {
    rb.body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angleDegrees * kDegToRad);
    rb.body_->SetAwake(true);
    contactsChanged_ = true;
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

void Physics2DWorld::SyncRegistered(Collider2D& c, bool bodiesSynced) {
  if (c.body_ && !c.shapeDirty_ && c.syncedBodies_ == bodyChanges_) {
    // Once the bodies are synced, a body on the collider's own object has seen its transform's
    // stamp; a collider synced since then needs no look at the transform.
    if (bodiesSynced && c.rigidbodyOnObject_ && c.rigidbody_ && c.rigidbody_->seenPose_.valid &&
        c.rigidbody_->seenPose_.stamp <= c.syncedStamp_)
      return;
    if (c.GetTransform().WorldPoseStamp() <= c.syncedStamp_) {
      if (c.rigidbody_ && !bodiesSynced) SyncBody(*c.rigidbody_);
      return;
    }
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
      contactsChanged_ = true;
    } else if (c.ownBody_->GetPosition() != p || c.ownBody_->GetAngle() != angle) {
      if (AnyTouching(c.ownBody_, c.fixtures_)) contactsChanged_ = true;
      c.ownBody_->SetTransform(p, angle);
      // Box2D wakes nothing for a static body that moved: the bodies it touched would go on
      // resting where it was. They wake, and their contacts are found again.
      for (b2ContactEdge* edge = c.ownBody_->GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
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
    ++attachChanges_;
    if (previous && previous != rb) ApplyMass(*previous);
  }
  const Matrix4x4 toBody = ToBodySpace(*target, c.GetTransform().LocalToWorldMatrix());
  if (c.shapeDirty_ || !SamePlacement(toBody, c.shapeMatrix_)) {
    Rebuild(c, toBody);
    if (rb) ApplyMass(*rb);
  }
  c.syncedStamp_ = syncClock_;
  c.syncedBodies_ = bodyChanges_;
  c.rigidbodyOnObject_ = rb && &rb->GetSceneObject() == &c.GetSceneObject();
}

void Physics2DWorld::RefreshPoseTransforms() {
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Transform& t = colliders_[i]->GetTransform();
    t.WatchDestruction();
    colliderPoses_[i].transform = &t;
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Transform& t = bodies_[i]->GetTransform();
    t.WatchDestruction();
    bodyPoses_[i].transform = &t;
  }
  watchedDeaths_ = Transform::WatchedDeaths();
}

void Physics2DWorld::NoteSeen(size_t index) {
  const Rigidbody2D& rb = *bodies_[index];
  bodyPoses_[index].seen = rb.seenPose_.valid ? rb.seenPose_.stamp : 0;
}

void Physics2DWorld::NoteSynced(size_t index) {
  const Collider2D& c = *colliders_[index];
  ColliderPose& pose = colliderPoses_[index];
  pose.synced = c.body_ && !c.shapeDirty_ ? c.syncedStamp_ : 0;
  pose.bodies = c.syncedBodies_;
}

void Physics2DWorld::SyncAll() {
  if (shutdown_) return;
  syncClock_ = Transform::AdvancePoseClock();
  if (watchedDeaths_ != Transform::WatchedDeaths()) RefreshPoseTransforms();
  // The resting case reads only the entry and the transform chain: a body whose chain carries no
  // stamp newer than the pose it saw. (An entry's stamp is never newer than the body's own, so
  // this passes over only bodies SyncBody would pass over.)
  for (size_t i = 0; i < bodies_.size(); ++i) {
    const BodyPose& pose = bodyPoses_[i];
    if (pose.seen && pose.transform->WorldPoseStamp() <= pose.seen) continue;
    SyncBody(*bodies_[i]);
    NoteSeen(i);
  }
  // Every registered body was just synced at this clock, so a collider whose transform chain
  // carries no stamp newer than its last sync (with its body, shape and the registrations as
  // they were) is passed over here, without a call: SyncRegistered would do nothing more. The
  // entries say so without reading the colliders, unless a shape was marked dirty since.
  const uint64_t edits = Collider2D::shapeEdits_;
  const bool readColliders = edits != seenShapeEdits_;
  seenShapeEdits_ = edits;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const ColliderPose& pose = colliderPoses_[i];
    Collider2D& c = *colliders_[i];
    const bool synced =
        readColliders ? c.body_ && !c.shapeDirty_ && c.syncedBodies_ == bodyChanges_ &&
                            pose.transform->WorldPoseStamp() <= c.syncedStamp_
                      : pose.synced && pose.bodies == bodyChanges_ && pose.transform->WorldPoseStamp() <= pose.synced;
    if (!synced) SyncRegistered(c, true);
    // A rebuild runs the collider's Describe and may log: code there may have replaced a
    // transform or unregistered a collider.
    if (watchedDeaths_ != Transform::WatchedDeaths()) RefreshPoseTransforms();
    if ((readColliders || !synced) && i < colliders_.size() && colliders_[i] == &c) NoteSynced(i);
  }
}

// One fixture's shape as a rebuild plans it, before it is made or written into a fixture in place.
struct Physics2DWorld::PlannedShape2D {
  b2Shape::Type type = b2Shape::e_polygon;
  b2PolygonShape polygon;
  b2CircleShape circle;
  b2EdgeShape edge;
  const b2Shape* Shape() const {
    switch (type) {
      case b2Shape::e_circle:
        return &circle;
      case b2Shape::e_edge:
        return &edge;
      default:
        return &polygon;
    }
  }
};

void Physics2DWorld::Rebuild(Collider2D& c, const Matrix4x4& toBody) {
  const bool placementOnly = !c.shapeDirty_;
  c.shapeMatrix_ = toBody;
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
  ScratchVector<PlannedShape2D> planned;
  auto addPolygon = [&](std::span<const Vector2> piece) {
    if (!UsablePolygon(piece)) return;
    b2Vec2 verts[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) verts[i].Set(piece[i].x, piece[i].y);
    PlannedShape2D& shape = planned->emplace_back();
    shape.type = b2Shape::e_polygon;
    shape.polygon.Set(verts, static_cast<int32>(piece.size()));
  };

  for (const ColliderShape2D& s : shapes) {
    switch (s.kind) {
      case ColliderShape2D::Kind::Circle: {
        const float sx = glm::length(Vector2(toBody[0])), sy = glm::length(Vector2(toBody[1]));
        const float radius = s.radius * std::max(sx, sy);
        if (!(radius > 0.0f)) break;
        PlannedShape2D& shape = planned->emplace_back();
        shape.type = b2Shape::e_circle;
        const Vector2 center = Apply(toBody, s.center);
        shape.circle.m_p.Set(center.x, center.y);
        shape.circle.m_radius = radius;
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
          PlannedShape2D& shape = planned->emplace_back();
          shape.type = b2Shape::e_edge;
          shape.edge.SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
        }
        break;
      }
    }
  }
  scratchShapes_ = std::move(shapes);
  scratchPoints_ = std::move(pts);

  // Only the placement changed (a collider under a scaling tween): when every fixture keeps its
  // kind, vertex count and material, its shape is rewritten where it is, which keeps its contacts
  // and its place in the broad phase instead of taking both apart and building them again.
  if (!placementOnly || !ReshapeInPlace(c, def, *planned)) {
    // Marks the world changed when the old fixtures touched something; new ones touch nothing
    // until a body in an overlap is awake, which ends the quiet step by itself.
    DestroyFixtures(c);
    if (c.body_)
      for (const PlannedShape2D& shape : *planned) {
        def.shape = shape.Shape();
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
      }
  }
  c.shapeDirty_ = false;
}

// Box2D lets a fixture's shape be changed in place as long as its vertex count stays; only the
// collider's own static body is reshaped so (a body with a rigidbody has mass to recompute and
// a sweep that a refit would disturb), and SetTransform to where the body stands refits the
// broad-phase proxies to the new shapes.
bool Physics2DWorld::ReshapeInPlace(Collider2D& c, const b2FixtureDef& def, std::span<const PlannedShape2D> planned) {
  b2Body* body = c.body_;
  if (!body || body != c.ownBody_ || body->GetType() != b2_staticBody) return false;
  if (planned.empty() || planned.size() != c.fixtures_.size()) return false;
  for (size_t i = 0; i < planned.size(); ++i) {
    const b2Fixture& f = *c.fixtures_[i];
    if (f.GetType() != planned[i].type || f.GetDensity() != def.density || f.GetFriction() != def.friction ||
        f.GetRestitution() != def.restitution || f.IsSensor() != def.isSensor)
      return false;
    if (planned[i].type == b2Shape::e_polygon &&
        static_cast<const b2PolygonShape*>(f.GetShape())->m_count != planned[i].polygon.m_count)
      return false;
  }
  const bool touching = AnyTouching(body, c.fixtures_);
  for (size_t i = 0; i < planned.size(); ++i) {
    b2Shape* shape = c.fixtures_[i]->GetShape();
    switch (planned[i].type) {
      case b2Shape::e_circle:
        *static_cast<b2CircleShape*>(shape) = planned[i].circle;
        break;
      case b2Shape::e_edge:
        *static_cast<b2EdgeShape*>(shape) = planned[i].edge;
        break;
      default:
        *static_cast<b2PolygonShape*>(shape) = planned[i].polygon;
        break;
    }
  }
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (touching) {
    // The shape under a resting body changed: the bodies it touches wake and find their contacts
    // again, as they do when a static collider is moved.
    contactsChanged_ = true;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
      if (edge->contact->IsTouching()) edge->other->SetAwake(true);
  }
  return true;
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
  // Every Box2D body that is not static belongs to a Rigidbody2D. While none is awake Box2D
  // updates no contact and moves no body, so (unless something changed the world since the last
  // step) the touching pairs stay the ones found last.
  bool moving = false;
  // Without a move requested since the last step (and none left from it) no body has a target or
  // a velocity to restore: only whether one is awake is read, from the entries.
  const bool moves = movesInFlight_ || Rigidbody2D::moveRequests_ != seenMoveRequests_;
  seenMoveRequests_ = Rigidbody2D::moveRequests_;
  movesInFlight_ = false;
  for (size_t i = 0; i < bodyPoses_.size() && !moves && !moving; ++i) {
    const b2Body* body = bodyPoses_[i].body;
    if (body && body->IsAwake() && body->IsEnabled() && body->GetType() != b2_staticBody) moving = true;
  }
  for (size_t i = 0; i < bodies_.size() && moves; ++i) {
    Rigidbody2D* rb = bodies_[i];
    if (!rb->body_) continue;
    rb->restoreVelocity_ = false;
    if (rb->hasMoveTarget_ || rb->hasRotationTarget_) {
      movesInFlight_ = true;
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
    const b2Body& body = *rb->body_;
    if (body.IsAwake() && body.IsEnabled() && body.GetType() != b2_staticBody) moving = true;
  }
  const bool quiet = !moving && !contactsChanged_;
  contactsChanged_ = false;
  world_->Step(dt, 8, 3);
  // A quiet step moved no body and set none's velocity: there is nothing to write back.
  for (size_t i = 0; i < bodies_.size() && !quiet; ++i) {
    Rigidbody2D* rb = bodies_[i];
    if (!rb->body_) continue;
    if (rb->restoreVelocity_) {
      rb->body_->SetLinearVelocity(b2Vec2(rb->velocityBeforeMove_.x, rb->velocityBeforeMove_.y));
      rb->body_->SetAngularVelocity(rb->angularBeforeMove_);
      rb->restoreVelocity_ = false;
    }
    WriteBack(*rb);
    NoteSeen(i);
  }
  DispatchContacts(quiet);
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

ScratchStack<std::vector<ListenerEntry2D>>& ListenerScratch() {
  thread_local ScratchStack<std::vector<ListenerEntry2D>> stack;
  return stack;
}

ScratchStack<Collision2D>& CollisionScratch() {
  thread_local ScratchStack<Collision2D> stack;
  return stack;
}

// Appends the listener components of the object, in component order.
void CollectListeners(const SceneObject& obj, std::vector<ListenerEntry2D>& out) {
  if (obj.IsDestroyed() || !obj.ActiveInHierarchy()) return;
  for (const auto& comp : obj.Components())
    if (!comp->IsDestroyed())
      if (auto* l = ComponentCast<IPhysicsListener2D>(comp.get())) out.push_back({comp.get(), l});
}

}  // namespace

const Rigidbody2D* Physics2DWorld::AttachedBody(const Collider2D& c) {
  return c.rigidbody_ && !c.rigidbody_->IsDestroyed() ? c.rigidbody_ : nullptr;
}

// Kept per collider until an object is destroyed, a component added or an object switched on or
// off anywhere (what the answer depends on), or the collider's body changes.
bool Physics2DWorld::Listens(const Collider2D& c) {
  const Rigidbody2D* rb = c.rigidbody_;
  const uint64_t stamp = Object::StructureStamp();
  if (c.listenStamp_ == stamp && c.listenBody_ == rb) return c.listens_;
  c.listeners_.clear();
  CollectListeners(c.GetSceneObject(), c.listeners_);
  if (rb && !rb->IsDestroyed() && &rb->GetSceneObject() != &c.GetSceneObject())
    CollectListeners(rb->GetSceneObject(), c.listeners_);
  c.listenStamp_ = stamp;
  c.listenBody_ = rb;
  c.listens_ = !c.listeners_.empty();
  c.listenerStays_ = 0;
  for (const ListenerEntry2D& entry : c.listeners_) c.listenerStays_ |= entry.component->TypeBits();
  return c.listens_;
}

bool Physics2DWorld::HearsStays(const Collider2D& c, bool trigger) {
  return !c.IsDestroyed() && Listens(c) && (c.listenerStays_ & StayCallbackBit(trigger)) != 0;
}

void Physics2DWorld::Deliver(int phase, const ContactEvent& e, bool selfIsA, bool fresh, uint64_t kept) {
  const PairData& st = e.data;
  Collider2D& self = selfIsA ? *e.a : *e.b;
  Collider2D& other = selfIsA ? *e.b : *e.a;
  // `fresh`: the caller's answer from the event still holds, and with it the collider's list and
  // what the event took from both sides.
  if (!fresh && (self.IsDestroyed() || !Listens(self))) return;
  const ContactSide& selfSide = e.sides[selfIsA ? 0 : 1];
  const ContactSide& otherSide = e.sides[selfIsA ? 1 : 0];
  // A copy of the collider's list, which a callback that destroys or adds components (and a
  // nested delivery that asks Listens again) may rebuild: on the stack for the usual few, in
  // per-nesting scratch past that. The list is current (Listens just checked it), so its pointers
  // are live; the delivery's KeepRetired scope keeps the memory of any listener a callback
  // destroys until the delivery has ended, so no hold is taken per listener.
  const size_t count = fresh ? selfSide.listeners : self.listeners_.size();
  if (count == 0) return;
  // No listener has the stay callback (the list changed since the stay was queued): nothing
  // would read the collision. The list is current here, so its record of the callbacks is too.
  if (static_cast<ContactPhase>(phase) == ContactPhase::Stay && !(self.listenerStays_ & StayCallbackBit(st.trigger)))
    return;
  constexpr size_t kInlineListeners = 4;
  ListenerEntry2D inlineListeners[kInlineListeners];
  std::vector<ListenerEntry2D>* spilled = nullptr;  // a slot of the scratch stack, stable while held
  std::span<const ListenerEntry2D> listeners;
  if (fresh && count == 1) {
    listeners = {&selfSide.listener, 1};
  } else if (count <= kInlineListeners) {
    // Entry by entry: a call to memcpy for one or two entries costs more than the copy.
    const ListenerEntry2D* from = self.listeners_.data();
    inlineListeners[0] = from[0];
    for (size_t i = 1; i < count; ++i) inlineListeners[i] = from[i];
    listeners = {inlineListeners, count};
  } else {
    spilled = &ListenerScratch().Acquire();
    spilled->assign(self.listeners_.begin(), self.listeners_.end());
    listeners = *spilled;
  }
  // The list was taken at this structure stamp: while it holds, each of its components is alive on
  // an active object (what Listens collected), so only the component's own switch is read.
  const uint64_t listedAt = Object::StructureStamp();
  Collision2D* collision = nullptr;
  uint32_t recordIndex = 0;  // the record handed over (index + 1), 0 for scratch
  if (!st.trigger) {
    const uint32_t index = e.record[selfIsA ? 0 : 1];
    CollisionRecord* record = nullptr;  // not kept across the callbacks: a nested step may grow the list
    if (index && !records_[index - 1].busy) {
      recordIndex = index;
      record = &records_[index - 1];
      record->busy = true;
      collision = record->collision.get();
    } else {
      collision = &CollisionScratch().Acquire();
    }
    Collision2D& c = *collision;
    // A kept record's handles still name the same objects while nothing was destroyed and no
    // collider changed its body since they were taken.
    if (!record || !record->filled || record->structure != Object::StructureStamp() ||
        record->attach != attachChanges_) {
      c.collider = RefTo(&other);
      c.otherCollider = RefTo(&self);
      c.rigidbody = other.AttachedRigidbody();
      c.otherRigidbody = self.AttachedRigidbody();
      c.gameObject = other.IsDestroyed() ? Ref<SceneObject>() : other.SceneObjectRef();
      if (record) {
        record->filled = true;
        record->structure = Object::StructureStamp();
        record->attach = attachChanges_;
      }
    }
    if (fresh && selfSide.motionKnown && otherSide.motionKnown) {
      auto velocity = [](const b2Body* body) {
        return body ? Vector2(body->GetLinearVelocity().x, body->GetLinearVelocity().y) : Vector2(0.0f);
      };
      c.relativeVelocity = velocity(otherSide.motion) - velocity(selfSide.motion);
    } else {
      const Rigidbody2D* ro = AttachedBody(other);
      const Rigidbody2D* rs = AttachedBody(self);
      const Vector2 vo = ro ? ro->Velocity() : Vector2(0.0f);
      const Vector2 vs = rs ? rs->Velocity() : Vector2(0.0f);
      c.relativeVelocity = vo - vs;
    }
    if (!record || !kept || record->contactsFrom != kept) {
      // The stored normal points from a to b; the listener's points from the other towards itself.
      const Vector2 n = selfIsA ? -st.normal : st.normal;
      // Written field by field: a braced temporary per point costs a store-forwarding stall.
      c.contacts.resize(static_cast<size_t>(st.pointCount));
      for (int i = 0; i < st.pointCount; ++i) {
        ContactPoint2D& cp = c.contacts[static_cast<size_t>(i)];
        cp.point = st.points[i];
        cp.normal = n;
        cp.separation = st.separations[i];
      }
      if (record) record->contactsFrom = kept;
    }
  }
  const auto p = static_cast<ContactPhase>(phase);
  for (const ListenerEntry2D& entry : listeners) {
    const Component& component = *entry.component;
    if (Object::StructureStamp() == listedAt ? !component.Enabled() : !component.IsActiveAndEnabled()) continue;
    try {
      IPhysicsListener2D& l = *entry.listener;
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
  if (recordIndex) {
    records_[recordIndex - 1].busy = false;
  } else if (collision) {
    // Drop the handles, keep the contact list's capacity for the next delivery.
    collision->collider = {};
    collision->otherCollider = {};
    collision->rigidbody = {};
    collision->otherRigidbody = {};
    collision->gameObject = {};
    collision->contacts.clear();
    CollisionScratch().Release();
  }
  if (spilled) {
    spilled->clear();
    ListenerScratch().Release();
  }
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

uint32_t Physics2DWorld::TakeRecord() {
  if (freeRecords_.empty()) {
    // Grown by half again at a time, each record with room for a full manifold, so the pool
    // reaches its size in a few steps and then allocates nothing.
    const size_t grow = std::max<size_t>(8, records_.size() / 2);
    for (size_t i = 0; i < grow; ++i) {
      records_.push_back({std::make_unique<Collision2D>()});
      records_.back().collision->contacts.reserve(b2_maxManifoldPoints);
      freeRecords_.push_back(static_cast<uint32_t>(records_.size()));
    }
    freeRecords_.reserve(records_.size());
    recordsToFree_.reserve(records_.size());
    std::reverse(freeRecords_.begin(), freeRecords_.end());
  }
  const uint32_t index = freeRecords_.back();
  freeRecords_.pop_back();
  return index;
}

void Physics2DWorld::FreeRecord(uint32_t& record) {
  if (!record) return;
  // A record may still be in a listener's hands while a delivery runs: reused after it.
  (deliveryDepth_ > 0 ? recordsToFree_ : freeRecords_).push_back(record);
  record = 0;
}

void Physics2DWorld::PinTouching() {
  // The delivery in progress names these pairs' colliders by pointer; they stay alive until it ends.
  if (deliveryDepth_ == 0) return;
  for (PairState& st : touching_) {
    if (st.a) pinned_.push_back(st.a);
    if (st.b) pinned_.push_back(st.b);
  }
}

void Physics2DWorld::QueueEvent(std::vector<ContactEvent>& events, int phase, PairState& st, bool resting) {
  ContactEvent& e = events.emplace_back();
  e.phase = phase;
  e.data = st;
  e.a = st.a.get();
  e.b = st.b.get();
  // A stay is heard only where a listener has the callback; that side alone takes a record.
  const bool stayPhase = phase == static_cast<int>(ContactPhase::Stay);
  e.listens[0] = stayPhase ? HearsStays(*e.a, st.trigger) : !e.a->IsDestroyed() && Listens(*e.a);
  e.listens[1] = stayPhase ? HearsStays(*e.b, st.trigger) : !e.b->IsDestroyed() && Listens(*e.b);
  for (int i = 0; i < 2; ++i) {
    const Collider2D& c = i == 0 ? *e.a : *e.b;
    ContactSide& side = e.sides[i];
    if (e.listens[i]) {
      side.listeners = static_cast<uint32_t>(c.listeners_.size());
      side.listener = c.listeners_.front();
    }
    const Rigidbody2D* rb = AttachedBody(c);
    side.motion = rb ? rb->body_ : nullptr;
    side.motionKnown = !rb || rb->body_;
  }
  e.structure = Object::StructureStamp();
  e.attach = attachChanges_;
  // Records go to pairs at rest, whose stays repeat step after step; a pair in motion hands over
  // scratch, so a scene that never rests grows no pool.
  if (resting && !st.trigger) {
    if (!st.record[0] && e.listens[0]) st.record[0] = TakeRecord();
    if (!st.record[1] && e.listens[1]) st.record[1] = TakeRecord();
  }
  e.record[0] = st.record[0];
  e.record[1] = st.record[1];
  if (phase == static_cast<int>(ContactPhase::Exit)) {
    e.holdA = std::move(st.a);
    e.holdB = std::move(st.b);
    st.record[0] = st.record[1] = 0;  // freed once delivered
  }
}

void Physics2DWorld::DispatchContacts(bool quiet) {
  if (quiet) {
    // The pairs are the last step's: each listened one is a stay, none begins or ends. The list
    // of those stays is kept while nothing it was built from changed.
    const bool keep = !staysInUse_;
    std::vector<ContactEvent>& stays = keep ? stays_ : events_;
    if (!keep || !staysValid_ || staysStructure_ != Object::StructureStamp() || staysAttach_ != attachChanges_) {
      stays.clear();
      if (keep) ++staysGeneration_;
      for (PairState& st : touching_)
        if (HearsStays(*st.a, st.trigger) || HearsStays(*st.b, st.trigger))
          QueueEvent(stays, static_cast<int>(ContactPhase::Stay), st, true);
      // Kept even when empty (no pair has a listener with a stay callback): a pile at rest beside
      // enter-only listeners then finds nothing to do without walking its pairs again.
      staysValid_ = keep;
      staysStructure_ = Object::StructureStamp();
      staysAttach_ = attachChanges_;
    }
    if (!keep) {
      std::vector<ContactEvent> events = std::move(events_);
      DeliverEvents(events);
      events.clear();
      if (events_.capacity() < events.capacity()) events_ = std::move(events);
      return;
    }
    staysInUse_ = true;
    DeliverEvents(stays_, staysGeneration_);
    staysInUse_ = false;
    return;
  }
  staysValid_ = false;
  PinTouching();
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
  // handles and records it took when it began; only pairs with a listener on either side become
  // events.
  events_.clear();
  size_t j = 0;
  for (PairState& st : now_) {
    while (j < touching_.size() && touching_[j].key < st.key) ++j;
    const bool stay = j < touching_.size() && touching_[j].key == st.key;
    if (stay) {
      PairState& was = touching_[j];
      st.a = std::move(was.a);
      st.b = std::move(was.b);
      st.record[0] = was.record[0];
      st.record[1] = was.record[1];
      was.record[0] = was.record[1] = 0;
      // A pair that turned into a trigger pair (or back) hands over no kept collision.
      if (st.trigger != was.trigger) {
        FreeRecord(st.record[0]);
        FreeRecord(st.record[1]);
      }
    } else {
      st.a = std::static_pointer_cast<Collider2D>(st.first->SharedFromThis());
      st.b = std::static_pointer_cast<Collider2D>(st.second->SharedFromThis());
    }
    if (stay ? HearsStays(*st.a, st.trigger) || HearsStays(*st.b, st.trigger) : Listens(*st.a) || Listens(*st.b))
      QueueEvent(events_, stay ? static_cast<int>(ContactPhase::Stay) : static_cast<int>(ContactPhase::Enter), st,
                 false);
  }
  for (PairState& st : touching_) {
    if (!st.a) continue;  // still touching: its handles moved on
    if ((!st.a->IsDestroyed() && Listens(*st.a)) || (!st.b->IsDestroyed() && Listens(*st.b))) {
      QueueEvent(events_, static_cast<int>(ContactPhase::Exit), st, false);
    } else {
      FreeRecord(st.record[0]);
      FreeRecord(st.record[1]);
    }
  }
  std::swap(touching_, now_);
  now_.clear();
  // Listeners may step the world again; this delivery keeps its own list meanwhile.
  std::vector<ContactEvent> events = std::move(events_);
  DeliverEvents(events);
  events.clear();
  if (events_.capacity() < events.capacity()) events_ = std::move(events);
}

void Physics2DWorld::DeliverEvents(std::vector<ContactEvent>& events, uint64_t kept) {
  // Whatever a listener destroys at once (a listener, its object, a collider) keeps its memory
  // until the outermost delivery ends, so the listeners are read through plain pointers after
  // each callback. Declared first: it closes after the pinned pairs below are let go.
  const World::KeepRetired keep(Player::CurrentWorld());
  ++deliveryDepth_;
  for (ContactEvent& e : events) {
    // A side without listeners is not looked at (Listens is what Deliver would find). The
    // answers taken with the event hold while no object was destroyed, added to or switched and
    // no collider changed its body.
    const bool fresh = e.structure == Object::StructureStamp() && e.attach == attachChanges_;
    if (fresh ? e.listens[0] : !e.a->IsDestroyed() && Listens(*e.a)) Deliver(e.phase, e, true, fresh, kept);
    const bool stillFresh = e.structure == Object::StructureStamp() && e.attach == attachChanges_;
    if (stillFresh ? e.listens[1] : !e.b->IsDestroyed() && Listens(*e.b)) Deliver(e.phase, e, false, stillFresh, kept);
    if (e.phase == static_cast<int>(ContactPhase::Exit)) {
      for (uint32_t& r : e.record) {
        if (!r) continue;
        // The ended pair's handles go with it (unless an outer delivery still hands it round).
        CollisionRecord& rec = records_[r - 1];
        if (!rec.busy) {
          rec.collision->collider = {};
          rec.collision->otherCollider = {};
          rec.collision->rigidbody = {};
          rec.collision->otherRigidbody = {};
          rec.collision->gameObject = {};
        }
        rec.filled = false;
        rec.contactsFrom = 0;
        FreeRecord(r);
      }
    }
  }
  --deliveryDepth_;
  if (deliveryDepth_ == 0) {
    freeRecords_.insert(freeRecords_.end(), recordsToFree_.begin(), recordsToFree_.end());
    recordsToFree_.clear();
    // Released last: a destroyed collider's memory may go with its handle.
    std::vector<std::shared_ptr<Collider2D>> pinned = std::move(pinned_);
    pinned.clear();
    if (pinned_.capacity() < pinned.capacity()) pinned_ = std::move(pinned);
  }
}

}  // namespace Engine
