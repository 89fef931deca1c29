#include "engine/physics/physics2d_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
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

Matrix4x4 BodyMatrix(const b2Body& body) {
  const b2Vec2 p = body.GetPosition();
  const float a = body.GetAngle();
  Matrix4x4 m(1.0f);
  m[0] = Vector4(std::cos(a), std::sin(a), 0, 0);
  m[1] = Vector4(-std::sin(a), std::cos(a), 0, 0);
  m[3] = Vector4(p.x, p.y, 0, 1);
  return m;
}

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& pts) {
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

// Ear clipping of a simple counter-clockwise polygon. Returns false when the outline is not simple.
bool Triangulate(const std::vector<Vector2>& pts, std::vector<std::vector<Vector2>>& out) {
  std::vector<size_t> idx(pts.size());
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
bool UsablePolygon(const std::vector<Vector2>& pts) {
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
  bodies_.push_back(&rb);
  const Pose2D pose = PoseOf(rb.GetTransform());
  b2BodyDef def;
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.angleDegrees * kDegToRad;
  rb.body_ = world_->CreateBody(&def);
  rb.syncedPosition_ = pose.position;
  rb.syncedAngle_ = pose.angleDegrees;
  rb.ApplySettings();
  rb.body_->SetLinearVelocity(b2Vec2(rb.pendingVelocity_.x, rb.pendingVelocity_.y));
  rb.body_->SetAngularVelocity(rb.pendingAngularVelocity_ * kDegToRad);
}

void Physics2DWorld::Unregister(Rigidbody2D& rb) {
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
      auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
      if (rb && rb->body_ && !rb->IsDestroyed()) return rb;
    }
  }
  return nullptr;
}

void Physics2DWorld::SyncBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  const Pose2D pose = PoseOf(rb.GetTransform());
  if (pose.position != rb.syncedPosition_ || pose.angleDegrees != rb.syncedAngle_) {
    rb.body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angleDegrees * kDegToRad);
    rb.body_->SetAwake(true);
    rb.syncedPosition_ = pose.position;
    rb.syncedAngle_ = pose.angleDegrees;
  }
}

void Physics2DWorld::Sync(Collider2D& c) {
  if (shutdown_ || std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) return;
  Rigidbody2D* rb = ResolveRigidbody(c);
  b2Body* target = nullptr;
  if (rb) {
    SyncBody(*rb);
    if (c.ownBody_) DestroyOwnBody(c);
    target = rb->body_;
  } else {
    const Pose2D pose = PoseOf(c.GetTransform());
    const b2Vec2 p(pose.position.x, pose.position.y);
    const float angle = pose.angleDegrees * kDegToRad;
    if (!c.ownBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = p;
      def.angle = angle;
      c.ownBody_ = world_->CreateBody(&def);
    } else if (c.ownBody_->GetPosition() != p || c.ownBody_->GetAngle() != angle) {
      c.ownBody_->SetTransform(p, angle);
    }
    target = c.ownBody_;
  }
  if (c.body_ != target) {
    Rigidbody2D* previous = c.rigidbody_;
    DestroyFixtures(c);
    c.body_ = target;
    c.rigidbody_ = rb;
    if (previous && previous != rb) ApplyMass(*previous);
  }
  const Matrix4x4 toBody = glm::inverse(BodyMatrix(*target)) * c.GetTransform().LocalToWorldMatrix();
  if (c.shapeDirty_ || toBody != c.shapeMatrix_) {
    Rebuild(c, toBody);
    if (rb) ApplyMass(*rb);
  }
}

void Physics2DWorld::SyncAll() {
  if (shutdown_) return;
  for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
  for (Collider2D* c : colliders_) Sync(*c);
}

void Physics2DWorld::Rebuild(Collider2D& c, const Matrix4x4& toBody) {
  DestroyFixtures(c);
  c.shapeMatrix_ = toBody;
  c.shapeDirty_ = false;
  std::vector<ColliderShape2D> shapes;
  c.Describe(shapes);

  b2FixtureDef def;
  def.density = std::max(0.0f, c.density_);
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  auto addPolygon = [&](const std::vector<Vector2>& piece) {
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
        std::vector<Vector2> pts;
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
        std::vector<std::vector<Vector2>> pieces;
        if (!Triangulate(pts, pieces))
          Log::Warning("PolygonCollider2D on '" + c.GetSceneObject().Name() + "': outline is not a simple polygon.");
        for (const auto& piece : pieces) addPolygon(piece);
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
  return touching_.count(x < y ? PairKey{x, y} : PairKey{y, x}) != 0;
}

bool Physics2DWorld::Accepts(const Collider2D& c, int layerMask) const {
  if (c.IsDestroyed() || !c.body_ || !c.body_->IsEnabled()) return false;
  if (c.isTrigger_ && !queriesHitTriggers) return false;
  return LayerMask::Contains(layerMask, c.GetSceneObject().Layer());
}

void Physics2DWorld::WriteBack(Rigidbody2D& rb) {
  if (!rb.body_ || rb.body_->GetType() == b2_staticBody) return;
  const b2Vec2 p = rb.body_->GetPosition();
  const float angle = rb.body_->GetAngle() * kRadToDeg;
  Transform& t = rb.GetTransform();
  if (Vector2(p.x, p.y) == rb.syncedPosition_ && angle == rb.syncedAngle_) return;
  const Vector3 old = t.Position();
  t.SetPosition({p.x, p.y, old.z});
  // Only touch the rotation when the body turned, so a tilt about x or y set by the game stays.
  if (std::fabs(angle - rb.syncedAngle_) > 1e-6f) t.SetRotation(Quat::AngleAxis(angle, Vector3(0, 0, 1)));
  const Pose2D pose = PoseOf(t);
  rb.syncedPosition_ = pose.position;
  rb.syncedAngle_ = pose.angleDegrees;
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

void Deliver(ContactPhase phase, bool trigger, Collider2D& self, Collider2D& other, const Collision2D* collision) {
  std::vector<SceneObject*> targets{&self.GetSceneObject()};
  if (auto rb = self.AttachedRigidbody(); rb && &rb->GetSceneObject() != targets[0])
    targets.push_back(&rb->GetSceneObject());
  for (SceneObject* obj : targets) {
    if (obj->IsDestroyed() || !obj->ActiveInHierarchy()) continue;
    for (auto& listener : obj->GetComponents<IPhysicsListener2D>()) {
      auto* comp = dynamic_cast<Component*>(listener.RawUnchecked());
      if (!comp || !comp->IsActiveAndEnabled()) continue;
      try {
        IPhysicsListener2D& l = *listener.RawUnchecked();
        if (trigger) {
          if (phase == ContactPhase::Enter) l.OnTriggerEnter2D(other);
          else if (phase == ContactPhase::Stay) l.OnTriggerStay2D(other);
          else l.OnTriggerExit2D(other);
        } else {
          if (phase == ContactPhase::Enter) l.OnCollisionEnter2D(*collision);
          else if (phase == ContactPhase::Stay) l.OnCollisionStay2D(*collision);
          else l.OnCollisionExit2D(*collision);
        }
      } catch (...) {
        Log::Exception(std::current_exception());
      }
    }
  }
}

}  // namespace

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

void Physics2DWorld::FindKinematicTriggerOverlaps(std::map<PairKey, PairState>& now) {
  std::vector<b2Fixture*> near;
  for (Collider2D* c : colliders_) {
    if (!c->isTrigger_ || !c->body_ || !c->body_->IsEnabled()) continue;
    for (b2Fixture* f : c->fixtures_) {
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        near.clear();
        OverlapCollector collect(near);
        world_->QueryAABB(&collect, f->GetAABB(child));
        for (b2Fixture* g : near) {
          Collider2D* d = FromFixture(g);
          if (!d || d == c || !g->GetBody()->IsEnabled() || !NeedsOwnOverlapTest(*f, *g)) continue;
          const bool swap = c->GetInstanceID() > d->GetInstanceID();
          const PairKey key = swap ? PairKey{d->GetInstanceID(), c->GetInstanceID()} : PairKey{c->GetInstanceID(), d->GetInstanceID()};
          if (now.count(key)) continue;
          bool overlap = false;
          for (int32 gc = 0; gc < g->GetShape()->GetChildCount() && !overlap; ++gc)
            overlap = b2TestOverlap(f->GetShape(), child, g->GetShape(), gc, f->GetBody()->GetTransform(),
                                    g->GetBody()->GetTransform());
          if (!overlap) continue;
          PairState st;
          st.trigger = true;
          Collider2D* first = swap ? d : c;
          Collider2D* second = swap ? c : d;
          st.a = std::static_pointer_cast<Collider2D>(first->SharedFromThis());
          st.b = std::static_pointer_cast<Collider2D>(second->SharedFromThis());
          now.emplace(key, std::move(st));
        }
      }
    }
  }
}

void Physics2DWorld::DispatchContacts() {
  std::map<PairKey, PairState> now;
  for (b2Contact* ct = world_->GetContactList(); ct; ct = ct->GetNext()) {
    if (!ct->IsTouching()) continue;
    Collider2D* a = FromFixture(ct->GetFixtureA());
    Collider2D* b = FromFixture(ct->GetFixtureB());
    if (!a || !b || a == b) continue;
    bool swap = a->GetInstanceID() > b->GetInstanceID();
    const PairKey key = swap ? PairKey{b->GetInstanceID(), a->GetInstanceID()} : PairKey{a->GetInstanceID(), b->GetInstanceID()};
    if (now.count(key)) continue;
    PairState st;
    st.trigger = ct->GetFixtureA()->IsSensor() || ct->GetFixtureB()->IsSensor();
    if (!st.trigger) {
      b2WorldManifold wm;
      ct->GetWorldManifold(&wm);
      const int count = ct->GetManifold()->pointCount;
      st.normal = {wm.normal.x, wm.normal.y};
      if (swap) st.normal = -st.normal;
      for (int i = 0; i < count; ++i) {
        st.points.emplace_back(wm.points[i].x, wm.points[i].y);
        st.separations.push_back(wm.separations[i]);
      }
    }
    if (swap) std::swap(a, b);
    st.a = std::static_pointer_cast<Collider2D>(a->SharedFromThis());
    st.b = std::static_pointer_cast<Collider2D>(b->SharedFromThis());
    now.emplace(key, std::move(st));
  }
  FindKinematicTriggerOverlaps(now);

  struct Event {
    ContactPhase phase;
    PairState state;
  };
  std::vector<Event> events;
  for (auto& [key, st] : now) events.push_back({touching_.count(key) ? ContactPhase::Stay : ContactPhase::Enter, st});
  for (auto& [key, st] : touching_)
    if (!now.count(key)) events.push_back({ContactPhase::Exit, st});
  touching_ = std::move(now);

  auto collisionFor = [](const PairState& st, Collider2D& self, Collider2D& other, bool selfIsA) {
    Collision2D c;
    c.collider = RefTo(&other);
    c.otherCollider = RefTo(&self);
    c.rigidbody = other.AttachedRigidbody();
    c.otherRigidbody = self.AttachedRigidbody();
    if (!other.IsDestroyed()) c.gameObject = other.SceneObjectRef();
    const Vector2 vo = c.rigidbody ? c.rigidbody->Velocity() : Vector2(0.0f);
    const Vector2 vs = c.otherRigidbody ? c.otherRigidbody->Velocity() : Vector2(0.0f);
    c.relativeVelocity = vo - vs;
    // The stored normal points from a to b; the listener's points from the other towards itself.
    const Vector2 n = selfIsA ? -st.normal : st.normal;
    for (size_t i = 0; i < st.points.size(); ++i) c.contacts.push_back({st.points[i], n, st.separations[i]});
    return c;
  };
  for (Event& e : events) {
    Collider2D& a = *e.state.a;
    Collider2D& b = *e.state.b;
    if (e.state.trigger) {
      if (!a.IsDestroyed()) Deliver(e.phase, true, a, b, nullptr);
      if (!b.IsDestroyed()) Deliver(e.phase, true, b, a, nullptr);
    } else {
      if (!a.IsDestroyed()) {
        const Collision2D ca = collisionFor(e.state, a, b, true);
        Deliver(e.phase, false, a, b, &ca);
      }
      if (!b.IsDestroyed()) {
        const Collision2D cb = collisionFor(e.state, b, a, false);
        Deliver(e.phase, false, b, a, &cb);
      }
    }
  }
}

}  // namespace Engine
