#pragma once
#include <cmath>
#include <limits>

// Sine and cosine of turns in degrees, inline: a rotation built every frame (a tween's) runs through
// them, and as calls their two results came back to be joined through memory.
namespace Engine::Quat::Detail {

struct SinCos {
  double s, c;
};

// Sine and cosine of |x| <= pi/4 radians, by their series to x^15 and x^14: their error is under
// 1.2e-15 there, far below the float spacing the quaternions are rounded to, so they round to the
// floats the library's sine and cosine round to (a test holds 200,000 angles to that). The two
// series run side by side in the two lanes of one register, each a polynomial in x^2: half the
// instructions of two, so more of a frame's tweens are in flight at once.
[[gnu::always_inline]] inline SinCos SinCosQuarter(double x) {
  using Lanes = double __attribute__((vector_size(16)));  // {sine's, cosine's}
  constexpr Lanes c0 = {-1.0 / 6, -1.0 / 2};
  constexpr Lanes c1 = {1.0 / 120, 1.0 / 24};
  constexpr Lanes c2 = {-1.0 / 5040, -1.0 / 720};
  constexpr Lanes c3 = {1.0 / 362880, 1.0 / 40320};
  constexpr Lanes c4 = {-1.0 / 39916800, -1.0 / 3628800};
  constexpr Lanes c5 = {1.0 / 6227020800, 1.0 / 479001600};
  constexpr Lanes c6 = {-1.0 / 1307674368000, -1.0 / 87178291200};
  const double z = x * x;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const Lanes p = (c0 + c1 * z) + z2 * (c2 + c3 * z) + z4 * ((c4 + c5 * z) + c6 * z2);
  // sin x = x + x^3 p_s(x^2), cos x = 1 + x^2 p_c(x^2)
  const Lanes r = Lanes{x, 1.0} + Lanes{x * z, z} * p;
  return {r[0], r[1]};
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
