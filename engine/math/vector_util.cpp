/*
 * Does the engine's arithmetic on 2D and 3D vectors: lengths, angles, interpolation, limited
 * steps, projection, damped following and conversion to integers. Rules that need a threshold or
 * several steps mostly sit in templates in the unnamed namespace, and the public overloads forward
 * to them, so both sizes follow the same formulas. Nothing is kept between calls; the one thing a
 * caller must carry from step to step is the velocity that SmoothDamp updates.
 */
#include "engine/math/vector_util.hpp"

#include <cmath>

#include "engine/math/mathf.hpp"

namespace Engine::Vec {
namespace {

// Compared with a squared length, so the tolerance is a distance of 1e-5 and Equals needs no
// square root.
constexpr float kEqualitySqr = 1e-5f * 1e-5f;
constexpr float kNormalizeMin = 1e-5f;
// AngleT compares this with the product of the two lengths, not with either length alone.
constexpr float kAngleMinSqr = 1e-15f;

template <class V>
float SqrLen(const V& v) {
  return glm::dot(v, v);
}

template <class V>
V NormalizedT(const V& v) {
  const float len = std::sqrt(SqrLen(v));
  return len > kNormalizeMin ? v / len : V(0.0f);
}

// One square root of the multiplied squared lengths gives the product of both lengths. A tiny
// product returns 0 before the division.
template <class V>
float AngleT(const V& from, const V& to) {
  const float denominator = std::sqrt(SqrLen(from) * SqrLen(to));
  if (denominator < kAngleMinSqr) return 0.0f;
  // Rounding can push the quotient for parallel vectors just past 1 or -1, where acos would give
  // NaN.
  const float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

// Steps along the straight line and lands exactly on the target once it is within reach: from 0 to
// 10, a step of 3 gives 3 and a step of 12 gives 10. A negative step moves away, to -3 for -3.
template <class V>
V MoveTowardsT(const V& current, const V& target, float maxDistanceDelta) {
  const V delta = target - current;
  const float sqr = SqrLen(delta);
  // A zero distance must leave here, since the step below divides by it. The sign test is needed
  // because squaring would make a negative step look like reach.
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

// Compares squares so that short vectors skip the root: (3, 4) with a limit of 2 has 25 > 4 and
// becomes (1.2, 1.6).
template <class V>
V ClampMagnitudeT(const V& v, float maxLength) {
  const float sqr = SqrLen(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

// Follows the target like a damped spring, reading and rewriting velocity, so the caller must pass
// the same variable on each step. From 0 to 10 at rest, with smoothTime 1, deltaTime 0.5 and a
// high maxSpeed: x = 1, decay is about 0.368, temp = -10, the result is about 2.63 and velocity
// about 7.37.
template <class V>
V SmoothDampT(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // The negated test also catches NaN, and it keeps the division by deltaTime below from meeting
  // zero.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const V originalTarget = target;
  V change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqr = SqrLen(change);
  // Limiting the gap limits the speed. The working target is then pulled in to match, which is why
  // the real one was saved for the overshoot test.
  if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
  target = current - change;
  const V temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  V output = target + (change + temp) * decay;
  // Passed the target this step: land on it and stop.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

}  // namespace

bool Equals(const Vector2& a, const Vector2& b) { return SqrLen(a - b) < kEqualitySqr; }
bool Equals(const Vector3& a, const Vector3& b) { return SqrLen(a - b) < kEqualitySqr; }

float Magnitude(const Vector2& v) { return std::sqrt(SqrLen(v)); }
float Magnitude(const Vector3& v) { return std::sqrt(SqrLen(v)); }
float SqrMagnitude(const Vector2& v) { return SqrLen(v); }
float SqrMagnitude(const Vector3& v) { return SqrLen(v); }
float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
Vector2 Normalized(const Vector2& v) { return NormalizedT(v); }
Vector3 Normalized(const Vector3& v) { return NormalizedT(v); }

float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }

float Angle(const Vector2& from, const Vector2& to) { return AngleT(from, to); }
float Angle(const Vector3& from, const Vector3& to) { return AngleT(from, to); }

// The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, so the result is +90.
float SignedAngle(const Vector2& from, const Vector2& to) {
  const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * sign;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float sign = Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
  return Angle(from, to) * sign;
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
// A t outside [0, 1] extrapolates: 1.5 ends half the span beyond b.
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector2 MoveTowards(const Vector2& c, const Vector2& t, float d) { return MoveTowardsT(c, t, d); }
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) { return MoveTowardsT(c, t, d); }
Vector2 ClampMagnitude(const Vector2& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }
Vector3 ClampMagnitude(const Vector3& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }
Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
// Keeps the length only when n is a unit vector: (1, -1) against (0, 1) has a dot product of -1
// and gives (1, 1).
Vector2 Reflect(const Vector2& d, const Vector2& n) { return d - 2.0f * glm::dot(n, d) * n; }
Vector3 Reflect(const Vector3& d, const Vector3& n) { return d - 2.0f * glm::dot(n, d) * n; }

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
// 0) scales it by 6 / 4 and gives (3, 0, 0).
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = SqrLen(onNormal);
  if (sqr < 1e-12f) return Vector3(0.0f);
  return onNormal * (glm::dot(v, onNormal) / sqr);
}

// A near zero planeNormal projects to zero, so v comes back unchanged.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector2 Perpendicular(const Vector2& v) { return Vector2(-v.y, v.x); }
Vector2 Min(const Vector2& a, const Vector2& b) { return glm::min(a, b); }
Vector2 Max(const Vector2& a, const Vector2& b) { return glm::max(a, b); }
Vector3 Min(const Vector3& a, const Vector3& b) { return glm::min(a, b); }
Vector3 Max(const Vector3& a, const Vector3& b) { return glm::max(a, b); }

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 ToVector3(const Vector2& v) { return Vector3(v.x, v.y, 0.0f); }
Vector2 ToVector2(const Vector3& v) { return Vector2(v.x, v.y); }
Vector2 ToVector2(const Vector2Int& v) { return Vector2(static_cast<float>(v.x), static_cast<float>(v.y)); }
Vector3 ToVector3(const Vector3Int& v) {
  return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
Vector3Int RoundToInt(const Vector3& v) {
  return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}
Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector3Int FloorToInt(const Vector3& v) {
  return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector3Int CeilToInt(const Vector3& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)}; }

}  // namespace Engine::Vec
