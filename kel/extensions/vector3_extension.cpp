/*
 * Stateless vector helpers for near-equality, random placement, circle tests and decimal rounding.
 * Both vector Round overloads pass each component through RoundNumber, so the digit check and the
 * midpoint rule live in one place.
 */
#include "kel/extensions/vector3_extension.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/random.hpp"

namespace Kel::Extensions {

bool Vector3Extension::Compare(const Engine::Vector3& a, const Engine::Vector3& b, double epsilon) {
  const Engine::Vector3 d = a - b;
  // Because the distance is squared, an epsilon of 0.01 accepts points up to 0.1 apart, the limit
  // included.
  return static_cast<double>(glm::dot(d, d)) <= epsilon;
}

Engine::Vector3 Vector3Extension::RandomInBound2D(const Engine::Vector3& v, const Kel::Maths::Bound2D& bound) {
  const float x = Engine::Random::Range(bound.XLow, bound.XHigh);
  const float y = Engine::Random::Range(bound.YLow, bound.YHigh);
  return {x, y, v.z};
}

bool Vector3Extension::InsideCircle(const Engine::Vector3& v, const Engine::Vector3& center, float radius) {
  const Engine::Vector3 d = v - center;
  // Comparing squares avoids a square root. The z difference counts too, so this is really a
  // sphere test.
  return glm::dot(d, d) <= radius * radius;
}

double Vector3Extension::RoundNumber(double value, int digit, MidpointRounding rounding) {
  if (digit < 0 || digit > 15) throw std::out_of_range("Round: digits must lie in 0-15");
  // Scaled rounding, as the mobile runtime does it; values this large have no fraction to round.
  if (!(std::fabs(value) < 1e16)) return value;
  const double scale = std::pow(10.0, digit);
  const double scaled = value * scale;
  // nearbyint follows the current floating-point rounding mode, which is half to even by default.
  // For 0.125 at 2 digits the scaled value is 12.5, giving 0.12 with ToEven and 0.13 with
  // AwayFromZero.
  const double rounded = rounding == MidpointRounding::ToEven ? std::nearbyint(scaled) : std::round(scaled);
  return rounded / scale;
}

Engine::Vector3 Vector3Extension::Round(const Engine::Vector3& v, int digit, MidpointRounding rounding) {
  return {static_cast<float>(RoundNumber(v.x, digit, rounding)), static_cast<float>(RoundNumber(v.y, digit, rounding)),
          static_cast<float>(RoundNumber(v.z, digit, rounding))};
}

Engine::Vector2 Vector3Extension::Round(const Engine::Vector2& v, int digit, MidpointRounding rounding) {
  return {static_cast<float>(RoundNumber(v.x, digit, rounding)), static_cast<float>(RoundNumber(v.y, digit, rounding))};
}

}  // namespace Kel::Extensions
