/*
 * Implements the scene-wide 2D queries and forwards settings and stepping to the shared
 * Physics2DWorld. Point queries and planar casts go through Box2D's broad phase with callback
 * objects that filter fixtures and map them back to colliders. Camera rays instead walk the
 * registered colliders and test each in its own depth plane. The single-result calls take the
 * front of a list, so the ordering done in the helpers decides what they return.
 */
#include "engine/physics/physics2d.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/scratch_vector.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d_world.hpp"

namespace Engine {

namespace {

// A finite stand-in for an unlimited cast: far beyond any level, still exact in float.
constexpr float kUnlimited = 1.0e6f;

class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(Physics2DWorld& w, b2Vec2 p, int mask, bool firstOnly)
      : w_(w), p_(p), mask_(mask), firstOnly_(firstOnly) {}
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = Physics2DWorld::FromFixture(fixture);
    // The broad phase only compares boxes, so the exact point test is still needed. Returning true
    // moves on to the next fixture.
    if (!c || !w_.Accepts(*c, mask_) || !fixture->TestPoint(p_)) return true;
    // A concave polygon has several fixtures, and a point on a shared edge can lie in two of them;
    // the collider is listed once.
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return !firstOnly_;
  }
  std::vector<Collider2D*> found;

 private:
  Physics2DWorld& w_;
  b2Vec2 p_;
  int mask_;
  bool firstOnly_;
};

class RayQuery final : public b2RayCastCallback {
 public:
  RayQuery(Physics2DWorld& w, int mask) : w_(w), mask_(mask) {}
  // Box2D reports fixtures in no distance order, so hits are only gathered here and CastAll sorts
  // them.
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = Physics2DWorld::FromFixture(fixture);
    if (!c || !w_.Accepts(*c, mask_)) return -1.0f;  // ignore and go on
    hits.push_back({c, {point.x, point.y}, {normal.x, normal.y}, fraction});
    return 1.0f;  // keep the whole length: every hit is wanted
  }
  struct Hit {
    Collider2D* collider;
    Vector2 point, normal;
    float fraction;
  };
  std::vector<Hit> hits;

 private:
  Physics2DWorld& w_;
  int mask_;
};

std::vector<Collider2D*> QueryPoint(const Vector2& point, int mask, bool firstOnly) {
  auto& w = Physics2DWorld::Instance();
  w.SyncAll();
  const b2Vec2 p(point.x, point.y);
  PointQuery q(w, p, mask, firstOnly);
  b2AABB box;
  // A tiny box around the point is enough to find candidates; PointQuery then tests the point
  // itself.
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  if (w.World()) w.World()->QueryAABB(&q, box);
  return q.found;
}

std::vector<RaycastHit2D> CastAll(const Vector2& origin, const Vector2& direction, float distance, int mask,
                                  bool nearestOnly) {
  std::vector<RaycastHit2D> out;
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN also counts as a point cast, along with a zero
  // direction and a zero or negative distance.
  const bool pointCast = !(len > 1e-9f) || !(distance > 0.0f);
  auto& w = Physics2DWorld::Instance();
  std::vector<Collider2D*> inside;
  // Stopping at the first collider is allowed only for a nearest-only point cast; a real ray needs
  // the full list to drop repeat hits below.
  if (pointCast || w.queriesStartInColliders) inside = QueryPoint(origin, mask, pointCast && nearestOnly);
  const Vector2 dir = pointCast ? Vector2(0.0f) : direction / len;
  // Colliders around the origin go in first at distance 0, ahead of the sorted ray hits, so the
  // front stays the nearest. Their normal faces back along the ray.
  for (Collider2D* c : inside) out.push_back({RefTo(c), origin, -dir, 0.0f, 0.0f});
  if (pointCast) return out;

  const bool unlimited = !std::isfinite(distance) || distance > kUnlimited;
  const float reach = unlimited ? kUnlimited : distance;
  RayQuery q(w, mask);
  const b2Vec2 p1(origin.x, origin.y);
  const b2Vec2 p2(origin.x + dir.x * reach, origin.y + dir.y * reach);
  if (w.World()) w.World()->RayCast(&q, p1, p2);
  // Nearest first, which also makes the first hit kept for a collider with several fixtures its
  // closest one.
  std::stable_sort(q.hits.begin(), q.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : q.hits) {
    // A collider the ray starts in was reported at distance 0; one hit per collider.
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const RaycastHit2D& r) { return r.collider.RawUnchecked() == h.collider; });
    if (seen) continue;
    const float d = h.fraction * reach;
    out.push_back({RefTo(h.collider), h.point, h.normal, d, unlimited ? 0.0f : h.fraction});
  }
  return out;
}

}  // namespace

Vector2 Physics2D::Gravity() {
  const b2World* w = Physics2DWorld::Instance().World();
  // The Box2D world is gone after shutdown; this is the gravity a new one starts with.
  if (!w) return {0.0f, -9.81f};
  const b2Vec2 g = w->GetGravity();
  return {g.x, g.y};
}

void Physics2D::SetGravity(const Vector2& gravity) {
  if (b2World* w = Physics2DWorld::Instance().World()) w->SetGravity(b2Vec2(gravity.x, gravity.y));
}

bool Physics2D::QueriesHitTriggers() { return Physics2DWorld::Instance().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool value) { Physics2DWorld::Instance().queriesHitTriggers = value; }
bool Physics2D::QueriesStartInColliders() { return Physics2DWorld::Instance().queriesStartInColliders; }
void Physics2D::SetQueriesStartInColliders(bool value) { Physics2DWorld::Instance().queriesStartInColliders = value; }

Ref<Collider2D> Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  auto found = QueryPoint(point, layerMask, true);
  return found.empty() ? Ref<Collider2D>() : RefTo(found.front());
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
  std::vector<Ref<Collider2D>> out;
  for (Collider2D* c : QueryPoint(point, layerMask, false)) out.push_back(RefTo(c));
  return out;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
  auto hits = CastAll(origin, direction, distance, layerMask, true);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                int layerMask) {
  return CastAll(origin, direction, distance, layerMask, false);
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
  std::vector<RaycastHit2D> out;
  GetRayIntersectionAll(ray, out, distance, layerMask);
  return out;
}

void Physics2D::GetRayIntersectionAll(const Ray& ray, std::vector<RaycastHit2D>& out, float distance, int layerMask) {
  out.clear();
  auto& w = Physics2DWorld::Instance();
  w.SyncAll();
  struct Candidate {
    RaycastHit2D hit;
    // Index in the collider list, used to break ties in distance.
    size_t order;
  };
  ScratchVector<Candidate> found;
  // A copy: overlap tests may sync, and syncing may change the list.
  ScratchVector<Collider2D*> colliders;
  colliders->assign(w.Colliders().begin(), w.Colliders().end());
  for (size_t i = 0; i < colliders->size(); ++i) {
    Collider2D* c = (*colliders)[i];
    if (!w.Accepts(*c, layerMask)) continue;
    const float z = c->GetTransform().Position().z;
    float t = 0.0f;
    // The ray runs parallel to the collider planes: it can only meet one it already lies in, and
    // then t stays 0 and just the origin is tested.
    if (std::fabs(ray.direction.z) < 1e-9f) {
      if (std::fabs(ray.origin.z - z) > 1e-6f) continue;
    } else {
      // From z -10 with direction z 1, a collider at z 5 is reached at t = 15.
      t = (z - ray.origin.z) / ray.direction.z;
    }
    // A negative t means the plane lies behind the ray's origin.
    if (t < 0.0f || t > distance) continue;
    const Vector3 p = ray.GetPoint(t);
    // Edge colliders have no inside, so a camera ray does not pick them.
    if (!c->OverlapPoint({p.x, p.y})) continue;
    // With a distance of 60, t = 15 gives the fraction 0.25; an infinite distance gives 0.
    RaycastHit2D hit{
        RefTo(c), {p.x, p.y}, {0.0f, 0.0f}, t, std::isfinite(distance) && distance > 0 ? t / distance : 0.0f};
    found->push_back({hit, i});
  }
  // Ties keep the colliders' order; a plain sort on (distance, order) needs no merge buffer.
  std::sort(found->begin(), found->end(), [](const Candidate& a, const Candidate& b) {
    return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.order < b.order;
  });
  for (auto& f : *found) out.push_back(f.hit);
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  auto hits = GetRayIntersectionAll(ray, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) { return a.IsTouching(b); }

void Physics2D::SyncTransforms() { Physics2DWorld::Instance().SyncAll(); }

// Runs the whole step, including contact callbacks, before returning. A dt that is not positive
// does nothing.
void Physics2D::Simulate(float dt) { Physics2DWorld::Instance().Step(dt); }

}  // namespace Engine
