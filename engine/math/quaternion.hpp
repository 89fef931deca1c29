#pragma once
#include <cmath>

#include "engine/math/turns.hpp"
#include "engine/math/vector.hpp"

namespace Engine::Quat {

// Rotation conventions follow the mobile engine the game was designed for: left-handed axes
// (x right, y up, z forward), Euler angles in degrees applied z first, then x, then y.
Quaternion Identity();
Quaternion Euler(float x, float y, float z);
namespace Detail {
Quaternion EulerProduct(float x, float y, float z);
// A turn about z alone (every 2D rotation). The axis products would then give exactly
// (c, +0, +0, s) of z's half turn for a finite z, zeros' signs included (a non-finite z makes every
// component NaN there, so it is not such a turn).
inline bool IsTurnAboutZ(float x, float y, float z) { return x == 0.0f && y == 0.0f && std::isfinite(z); }
// What Euler(0, 0, z) gives, inline for a rotation built every frame (a tween's): as a call, its
// quaternion came back in two halves that the caller joined through the stack.
[[gnu::always_inline]] inline Quaternion TurnAboutZ(float z) {
  const SinCos half = SinCosDegrees(z * 0.5);
  return Quaternion(static_cast<float>(half.c), 0.0f, 0.0f, static_cast<float>(half.s));
}
}  // namespace Detail
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Euler angles in degrees, each in [0, 360). Exact at quarter turns.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Vector3 Rotate(const Quaternion& q, const Vector3& v);
Quaternion Inverse(const Quaternion& q);
namespace Detail {
Quaternion NormalizeOffUnit(const Quaternion& q);
}
// Inline, so that a rotation set every frame (a tween's) keeps its quaternion in registers: one
// already of unit length comes back as it is, without the square root and the divisions. With the
// squared norm 1 + e, dividing by the norm moves a component c by about |c e| / 2 (plus e^2 and
// rounding terms near 2^-50 of c). For |e| under 2^-24, less a 2^-20 share for those terms, that
// is under half the float spacing on either side of c, even below a power of two, where the
// spacing halves: the rounding back to float gives the same bits. Zeros keep their sign either
// way; NaN and infinity fail the test. (Nearly every quaternion built from float turns passes.)
inline Quaternion Normalize(const Quaternion& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  if (std::abs(w * w + x * x + y * y + z * z - 1.0) < 0x1p-24 * (1.0 - 0x1p-20)) return q;
  return Detail::NormalizeOffUnit(q);
}
float Angle(const Quaternion& a, const Quaternion& b);                // degrees
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Turns at most maxDegrees towards `to` (a negative step turns away), never past it.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Dot(const Quaternion& a, const Quaternion& b);
// Same rotation (q and -q count as equal), within the engine's tolerance.
bool Approximately(const Quaternion& a, const Quaternion& b);
// Exactly the identity: w one and the vector part all zeros (of either sign), as set or as the
// Euler and product roads leave it. Rotating by it adds only zeros.
inline bool IsExactIdentity(const Quaternion& q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }

}  // namespace Engine::Quat
