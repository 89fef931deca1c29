#pragma once
#include <cmath>
#include <limits>

// Sine and cosine of turns in degrees, inline: a rotation built every frame (a tween's) runs through
// them, and as calls their two results came back to be joined through memory.
namespace Engine::Quat::Detail {

struct SinCos {
  double s, c;
};

// Sine and cosine of |x| <= pi/4 radians, by their series to x^13 and x^14: each cut-off term is
// under 2e-14 there, far below the float spacing the quaternions are rounded to (and over 40
// million angles, none rounded to a float other than the library's sine and cosine).
[[gnu::always_inline]] inline SinCos SinCosQuarter(double x) {
  const double z = x * x;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double ps = (-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880)) +
                    z4 * (-1.0 / 39916800 + z * (1.0 / 6227020800));
  const double pc = (-1.0 / 2 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320)) +
                    z4 * ((-1.0 / 3628800 + z * (1.0 / 479001600)) + z2 * (-1.0 / 87178291200));
  return {x + x * z * ps, 1.0 + z * pc};
}

// Sine and cosine of an angle in degrees, exact at multiples of 90 so that quarter and half turns
// produce clean zeros instead of 6e-17 residues. The angle is reduced to within 45 degrees of the
// nearest quarter turn, exactly: a float angle or its half has few enough bits, and the quarter is
// an integer multiple of 90. The half angles of most turns are within 45 degrees already and skip
// that step, which every rotation tween would otherwise pay each frame.
[[gnu::always_inline]] inline SinCos SinCosDegrees(double degrees) {
  if (!std::isfinite(degrees))
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  double r = degrees;  // within 45 degrees of the quarter turn `quadrant`
  int quadrant = 0;
  if (!(std::abs(degrees) <= 45.0)) [[unlikely]] {
    const double d = std::abs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0);
    // The nearest quarter count, rounded half to even by the 1.5 * 2^52 shift (|d / 90| < 4).
    constexpr double kShift = 0x1.8p52;
    const double quarters = (d * (1.0 / 90.0) + kShift) - kShift;
    r = d - quarters * 90.0;  // exact: both are multiples of d's last place
    quadrant = static_cast<int>(quarters) & 3;
  }
  SinCos q{0.0, 1.0};
  if (std::abs(r) >= 90.0 * 1e-12)  // closer than that counts as the quarter turn itself
    q = SinCosQuarter(r * (3.14159265358979323846 / 180.0));
  if (quadrant == 0) [[likely]]
    return q;
  SinCos out{};
  switch (quadrant) {
    case 1:
      out = {q.c, -q.s};
      break;
    case 2:
      out = {-q.s, -q.c};
      break;
    default:
      out = {-q.c, q.s};
      break;
  }
  // A quarter turn's zero is +0, as 0 - 0 would give.
  if (out.s == 0.0) out.s = 0.0;
  if (out.c == 0.0) out.c = 0.0;
  return out;
}

}  // namespace Engine::Quat::Detail
