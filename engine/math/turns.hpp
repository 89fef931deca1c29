#pragma once
#include <cmath>
#include <limits>

// Sine and cosine of turns in degrees, inline: a rotation built every frame (a tween's) runs through
// them, and as calls their two results came back to be joined through memory.
namespace Engine::Quat::Detail {

struct SinCos {
  double s, c;
};

// The series' coefficients: the sine's of x^3, x^5, ... and the cosine's of x^2, x^4, ...
inline constexpr double kSineTerms[7] = {-1.0 / 6,        1.0 / 120,        -1.0 / 5040,         1.0 / 362880,
                                         -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000};
inline constexpr double kCosineTerms[7] = {-1.0 / 2,       1.0 / 24,        -1.0 / 720,        1.0 / 40320,
                                           -1.0 / 3628800, 1.0 / 479001600, -1.0 / 87178291200};
// Their polynomial in z = x^2 (z2 = z^2, z4 = z^4), in Estrin's grouping. z and the coefficients may
// each be one value or lanes; every form runs the same operations in the same order, so its lanes
// give the same bits.
template <class Z, class C>
[[gnu::always_inline]] inline auto SeriesPolynomial(Z z, Z z2, Z z4, const C (&c)[7]) {
  return (c[0] + c[1] * z) + z2 * (c[2] + c[3] * z) + z4 * ((c[4] + c[5] * z) + c[6] * z2);
}
// Within this many degrees of a quarter turn an angle counts as the quarter turn itself.
inline constexpr double kOnQuarterTurn = 90.0 * 1e-12;
// Adding and then subtracting it rounds a double under 2^51 in size to a whole number, half to even.
inline constexpr double kRoundingShift = 0x1.8p52;

// Sine and cosine of |x| <= pi/4 radians, by their series to x^15 and x^14: their error is under
// 1.2e-15 there, far below the float spacing the quaternions are rounded to, so they round to the
// floats the library's sine and cosine round to (a test holds 200,000 angles to that). The two
// series run side by side in the two lanes of one register, each a polynomial in x^2: half the
// instructions of two, so more of a frame's tweens are in flight at once.
[[gnu::always_inline]] inline SinCos SinCosQuarter(double x) {
  using Lanes = double __attribute__((vector_size(16)));  // {sine's, cosine's}
  constexpr Lanes kTerms[7] = {{kSineTerms[0], kCosineTerms[0]}, {kSineTerms[1], kCosineTerms[1]},
                               {kSineTerms[2], kCosineTerms[2]}, {kSineTerms[3], kCosineTerms[3]},
                               {kSineTerms[4], kCosineTerms[4]}, {kSineTerms[5], kCosineTerms[5]},
                               {kSineTerms[6], kCosineTerms[6]}};
  const double z = x * x;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const Lanes p = SeriesPolynomial(z, z2, z4, kTerms);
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
    const double quarters = (d * (1.0 / 90.0) + kRoundingShift) - kRoundingShift;
    r = d - quarters * 90.0;  // exact: both are multiples of d's last place
    quadrant = static_cast<int>(quarters) & 3;
  }
  SinCos q{0.0, 1.0};
  if (std::abs(r) >= kOnQuarterTurn) q = SinCosQuarter(r * (3.14159265358979323846 / 180.0));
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
