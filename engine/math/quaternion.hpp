#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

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
inline constexpr double kUnitSlack = 0x1p-24 * (1.0 - 0x1p-20);  // the bound on |squared norm - 1|
}  // namespace Detail
// Inline, so that a rotation set every frame (a tween's) keeps its quaternion in registers: one
// already of unit length comes back as it is, without the square root and the divisions. With the
// squared norm 1 + e, dividing by the norm moves a component c by about |c e| / 2 (plus e^2 and
// rounding terms near 2^-50 of c). For |e| under 2^-24, less a 2^-20 share for those terms, that
// is under half the float spacing on either side of c, even below a power of two, where the
// spacing halves: the rounding back to float gives the same bits. Zeros keep their sign either
// way; NaN and infinity fail the test. (Nearly every quaternion built from float turns passes.)
inline Quaternion Normalize(const Quaternion& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  if (std::abs(w * w + x * x + y * y + z * z - 1.0) < Detail::kUnitSlack) return q;
  return Detail::NormalizeOffUnit(q);
}
namespace Detail {
// TurnAboutZ of two angles (finite, under 720 degrees in size), then Normalize's unit test, in
// the two lanes of a register each step, for rotations built side by side (a frame's rotation
// tweens): lane by lane the operations of SinCosDegrees, SinCosQuarter (the same series and
// constants, turns.hpp) and the test, their branches made selects. Pairs of turns under 90 degrees that are not quarter
// turns themselves, most of a rotation tween's frames, skip the selects. (GCC and Clang vector extensions.)
struct TurnPair {
  float c[2], s[2];
  int offUnit;  // bit j: lane j fails the unit test, so Normalize divides by the norm
};
[[gnu::always_inline]] inline TurnPair TurnsAboutZ(float a, float b) {
  using D2 = double __attribute__((vector_size(16)));
  using I2 = int64_t __attribute__((vector_size(16)));
  using F2 = float __attribute__((vector_size(8)));
  const D2 zero{};
  const D2 degrees = D2{a, b} * 0.5;
  const auto size = [](D2 v) { return std::bit_cast<D2>(std::bit_cast<I2>(v) & INT64_MAX); };  // for compares
  const D2 magnitude = size(degrees);
  // Lanes past 45 degrees, to reduce to the nearest quarter turn, and lanes on a quarter turn
  // itself (within 90e-12 degrees of it): both take the selects below.
  const I2 reduce = magnitude > 45.0;
  const I2 rare = reduce | (magnitude < kOnQuarterTurn);
  const bool selects = rare[0] | rare[1];
  D2 rest = degrees;
  D2 quadrant = zero;
  if (selects) [[unlikely]] {
    const D2 nearest = (degrees * (1.0 / 90.0) + kRoundingShift) - kRoundingShift;
    const D2 quarters = reduce ? nearest : zero;
    rest = degrees - quarters * 90.0;
    // The quarter count modulo 4, kept in doubles (a whole number in [-4, 4]).
    const D2 wrapped = quarters < 0.0 ? quarters + 4.0 : quarters;
    quadrant = wrapped == 4.0 ? zero : wrapped;
  }
  const D2 x = rest * (3.14159265358979323846 / 180.0);
  const D2 zz = x * x;
  const D2 z2 = zz * zz;
  const D2 z4 = z2 * z2;
  const D2 ps = SeriesPolynomial(zz, z2, z4, kSineTerms);
  const D2 pc = SeriesPolynomial(zz, z2, z4, kCosineTerms);
  D2 so = x + (x * zz) * ps;
  D2 co = 1.0 + zz * pc;
  if (selects) [[unlikely]] {
    const I2 tiny = size(rest) < kOnQuarterTurn;
    const D2 sq = tiny ? zero : so;
    const D2 cq = tiny ? zero + 1.0 : co;
    // The quarter turns: (s, c), (c, -s), (-s, -c), (-c, s), a zero of the last three made +0.
    const I2 q0 = quadrant == 0.0, q1 = quadrant == 1.0, q2 = quadrant == 2.0;
    so = q0 ? sq : q1 ? cq : q2 ? -sq : -cq;
    co = q0 ? cq : q1 ? -sq : q2 ? -cq : sq;
    so = ~q0 & (so == 0.0) ? zero : so;
    co = ~q0 & (co == 0.0) ? zero : co;
  }
  const F2 sf = __builtin_convertvector(so, F2);
  const F2 cf = __builtin_convertvector(co, F2);
  // Normalize's squared norm of (c, +0, +0, s): adding the zeros' squares changes nothing.
  const D2 sd = __builtin_convertvector(sf, D2);
  const D2 cd = __builtin_convertvector(cf, D2);
  const D2 off = cd * cd + sd * sd - 1.0;
  const I2 unit = size(off) < kUnitSlack;
  return {{cf[0], cf[1]}, {sf[0], sf[1]}, static_cast<int>(!unit[0]) | (static_cast<int>(!unit[1]) << 1)};
}
}  // namespace Detail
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
