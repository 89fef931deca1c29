#pragma once
#include "engine/math/vector.hpp"
#include "kel/maths/bound_2d.hpp"

namespace Kel::Extensions {

enum class MidpointRounding { ToEven = 0, AwayFromZero = 1 };

struct Vector3Extension {
  // The squared distance, not the distance, is compared with epsilon.
  static bool Compare(const Engine::Vector3& a, const Engine::Vector3& b, double epsilon);
  // (x in [XLow, XHigh], y in [YLow, YHigh], v.z), x drawn first.
  static Engine::Vector3 RandomInBound2D(const Engine::Vector3& v, const Kel::Maths::Bound2D& bound);
  // The boundary counts as inside.
  static bool InsideCircle(const Engine::Vector3& v, const Engine::Vector3& center, float radius);
  // Each component rounded to `digit` decimals in double precision (half to even unless told),
  // stored back as a float. Throws std::out_of_range for a digit outside 0-15.
  static Engine::Vector3 Round(const Engine::Vector3& v, int digit,
                               MidpointRounding rounding = MidpointRounding::ToEven);
  static Engine::Vector2 Round(const Engine::Vector2& v, int digit,
                               MidpointRounding rounding = MidpointRounding::ToEven);
  static double RoundNumber(double value, int digit, MidpointRounding rounding);
};

}  // namespace Kel::Extensions
