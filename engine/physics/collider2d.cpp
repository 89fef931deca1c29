/*
 * Holds a collider's settings and passes its geometry to the physics world, which creates the
 * Box2D bodies and fixtures behind it. Enabling registers the collider, disabling unregisters it.
 * Trigger, friction and bounciness changes are written straight to the live fixtures, while offset
 * and density changes mark the shape dirty, and the next sync calls Describe and rebuilds the
 * fixtures. Geometry queries sync first, but IsTouching reads the pairs stored by the last contact
 * update.
 */
#include "engine/physics/collider2d.hpp"

#include <algorithm>
#include <limits>

#include <box2d/box2d.h>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics2d_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace Engine {

Collider2D::~Collider2D() = default;

void Collider2D::OnEnable() { Physics2DWorld::Instance().Register(*this); }

void Collider2D::OnDisable() {
  if (auto* w = Physics2DWorld::TryInstance()) w->Unregister(*this);
}

void Collider2D::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  for (b2Fixture* f : fixtures_) f->SetSensor(value);
  // A static pair turns into a trigger pair without Box2D waking either side.
  if (auto* w = Physics2DWorld::TryInstance(); w && !fixtures_.empty()) w->MarkContactsChanged();
}

void Collider2D::SetOffset(const Vector2& offset) {
  offset_ = offset;
  MarkShapeDirty();
}

// Goes through a rebuild because the mass data must follow: after rebuilding, the sync reapplies
// the rigidbody's mass.
void Collider2D::SetDensity(float density) {
  density_ = density;
  MarkShapeDirty();
}

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  // Box2D mixes friction into a contact when it creates it, so existing contacts keep their old
  // value.
  for (b2Fixture* f : fixtures_) f->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness);
}

Ref<Rigidbody2D> Collider2D::AttachedRigidbody() const {
  // The sync sets this pointer, so the result is empty until the first sync after enabling.
  if (!rigidbody_ || rigidbody_->IsDestroyed()) return {};
  return RefTo(rigidbody_);
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  auto* w = Physics2DWorld::TryInstance();
  if (!w || IsDestroyed()) return false;
  // The sync may rebuild the fixtures, hence the const_cast. A disabled collider is not registered
  // and has no fixtures, so the test ends false.
  w->Sync(const_cast<Collider2D&>(*this));
  const b2Vec2 p(point.x, point.y);
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(p)) return true;
  return false;
}

Bounds Collider2D::Bounds() const {
  const Vector3 origin = GetTransform().Position();
  auto* w = Physics2DWorld::TryInstance();
  if (w && !IsDestroyed()) w->Sync(const_cast<Collider2D&>(*this));
  if (fixtures_.empty() || !body_) return {origin, Vector3(0.0f)};
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Inverted infinities let the first point added set both corners.
  Vector2 lo(inf), hi(-inf);
  const b2Transform& xf = body_->GetTransform();
  // Takes a body-space point to world space and widens the box by r around it: a world centre (2,
  // 1) with r 0.5 gives (1.5, 0.5) to (2.5, 1.5).
  auto add = [&](const b2Vec2& local, float r) {
    const b2Vec2 p = b2Mul(xf, local);
    lo = glm::min(lo, Vector2(p.x - r, p.y - r));
    hi = glm::max(hi, Vector2(p.x + r, p.y + r));
  };
  // The exact outline: Box2D's own boxes include its collision skin.
  for (b2Fixture* f : fixtures_) {
    const b2Shape* s = f->GetShape();
    switch (s->GetType()) {
      case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(s);
        add(c->m_p, c->m_radius);
        break;
      }
      case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(s);
        for (int i = 0; i < poly->m_count; ++i) add(poly->m_vertices[i], 0.0f);
        break;
      }
      case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(s);
        add(e->m_vertex1, 0.0f);
        add(e->m_vertex2, 0.0f);
        break;
      }
      default:
        break;
    }
  }
  Engine::Bounds box;
  box.SetMinMax({lo, origin.z}, {hi, origin.z});
  return box;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  if (!body_ || !other.body_ || &other == this) return false;
  auto* w = Physics2DWorld::TryInstance();
  return w && w->WereTouching(*this, other);
}

bool Collider2D::IsTouching(const Ref<Collider2D>& other) const {
  const Collider2D* o = other.TryGet();
  return o && IsTouching(*o);
}

void BoxCollider2D::Describe(ColliderShapeList2D& out) const {
  // Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5). A negative size flips
  // corners, and the rebuild reverses the outline if it ends up clockwise.
  const Vector2 h = size_ * 0.5f, o = Offset();
  out.Add(ColliderShape2D::Kind::Polygon)
      .points.assign({o + Vector2(-h.x, -h.y), o + Vector2(h.x, -h.y), o + Vector2(h.x, h.y), o + Vector2(-h.x, h.y)});
}

void CircleCollider2D::Describe(ColliderShapeList2D& out) const {
  ColliderShape2D& s = out.Add(ColliderShape2D::Kind::Circle);
  s.center = Offset();
  s.radius = radius_;
}

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::Describe(ColliderShapeList2D& out) const {
  ColliderShape2D& s = out.Add(ColliderShape2D::Kind::Polygon);
  for (const Vector2& p : points_) s.points.push_back(p + Offset());
}

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0.0f}, {0.5f, 0.0f}} {}

void EdgeCollider2D::Describe(ColliderShapeList2D& out) const {
  ColliderShape2D& s = out.Add(ColliderShape2D::Kind::Chain);
  // Each neighbouring pair of points becomes one edge fixture, so fewer than two points make none.
  for (const Vector2& p : points_) s.points.push_back(p + Offset());
}

}  // namespace Engine
