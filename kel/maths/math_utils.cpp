/*
 * Number helpers for game code: random draws, weighted picks, clamping, rounding and Roman
 * numerals. The weighted picks share one idea: add up the weights, draw a number between 0 and
 * that total, then walk the running sum until the draw falls inside an entry's stretch.
 * RandomIndexWeighted and RandomWeightedValue reach that walk through PickWeighted, while
 * RandomWeightedRange has its own over WeightDistribution entries. The functions keep no state of
 * their own between calls.
 */
#include "kel/maths/math_utils.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/math/quaternion.hpp"

namespace Kel::Maths {
namespace MathDetail {

// acc and the draw keep the weights' own arithmetic: float for float weights, whole numbers for
// integer weights (compared against the float draw).
template <class Acc, class W>
int PickIn(std::span<const W> weights, float r) {
  // `acc` is the sum of the positive weights passed so far, and entry i owns the stretch from acc
  // to acc + w. With weights 1, 0, 3 the total is 4: a draw of 0.5 gives index 0 and a draw of 2.5
  // gives index 2. Both ends count, so a draw on a border goes to the earlier entry.
  Acc acc = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const W w = weights[i];
    // Without this skip, a draw of exactly 0 would pick a leading entry of weight 0. NaN weights
    // are skipped too.
    if (!(w > 0)) continue;
    if (static_cast<double>(acc) <= r && r <= static_cast<double>(acc + static_cast<Acc>(w)))
      return static_cast<int>(i);
    acc += static_cast<Acc>(w);
  }
  // Reached when no stretch holds the draw, and for an empty list, so callers that index with the
  // result must check for emptiness first.
  return 0;
}

int PickWeighted(std::span<const float> weights, float total) {
  return PickIn<float>(weights, Engine::Random::Range(0.0f, total));
}

int PickWeighted(std::span<const int> weights) {
  // Summed in 64 bits, since a few large int weights would overflow an int.
  std::int64_t total = 0;
  for (int w : weights) total += w;
  return PickIn<std::int64_t>(weights, Engine::Random::Range(0.0f, static_cast<float>(total)));
}

}  // namespace MathDetail

// A partial shuffle over a virtual pool min..max, so time and memory grow with `amount` and not
// with the size of the range. The numbers come in draw order, unsorted. The result is empty when
// amount is below 1 or the range holds too few numbers.
std::vector<int> MathUtils::RandomDistinctNumber(int min, int max, int amount) {
  const std::int64_t n = static_cast<std::int64_t>(max) - min + 1;
  if (amount < 1 || n < amount) return {};
  // Only moved entries are stored; an absent key k holds min + k.
  std::unordered_map<std::int64_t, std::int64_t> moved;
  const auto at = [&](std::int64_t k) {
    const auto it = moved.find(k);
    return it == moved.end() ? static_cast<std::int64_t>(min) + k : it->second;
  };
  std::vector<int> result;
  result.reserve(static_cast<size_t>(amount));
  // The engine's int draw cannot span a pool larger than int range (only min = INT_MIN with
  // max = INT_MAX gets there); such a pool draws within its first INT_MAX entries.
  std::int64_t remaining = n;
  for (int k = 0; k < amount; ++k) {
    const int bound = static_cast<int>(std::min<std::int64_t>(remaining, INT_MAX));
    const std::int64_t r = Engine::Random::Range(0, bound);
    const std::int64_t taken = at(r);
    result.push_back(static_cast<int>(taken));
    // The last live entry moves into the drawn slot and the pool shrinks by one, so no number
    // comes twice. For 5..8 and a draw of r = 1, 6 is taken and 8 moves to slot 1, leaving 5, 8, 7
    // for the next draw.
    --remaining;
    const std::int64_t last = at(remaining);
    moved[r] = last;
    moved[remaining] = taken;
  }
  return result;
}

// A draw equal to the chance counts as positive, here and in the two functions below.
int MathUtils::RandomSign(float chancePositive) { return Engine::Random::Value() > chancePositive ? -1 : 1; }

float MathUtils::RandomSignFloat(float chancePositive) {
  return Engine::Random::Value() > chancePositive ? -1.0f : 1.0f;
}

bool MathUtils::RandomBoolean(float trueChance) { return Engine::Random::Value() <= trueChance; }

bool MathUtils::RandomBoolean() { return RandomBoolean(0.5f); }

// Spreads the chances over ten slots, each holding the index of its chance. A part of a slot
// rounds up: 0.5 and 0.25 fill slots 0-4 with 0 and slots 5-7 with 1, as 2.5 needs three. Slots
// left over stay 0, which reads as the first chance. Needing more than ten slots throws.
std::array<int, 10> MathUtils::GetChanceArray(std::span<const float> chanceArray) {
  std::array<int, 10> result{};
  size_t slot = 0;
  for (size_t i = 0; i < chanceArray.size(); ++i) {
    const float c = chanceArray[i] * 10.0f;
    size_t j = 0;
    for (; c > static_cast<float>(j); ++j) {
      if (slot + j >= result.size()) throw std::out_of_range("GetChanceArray: the chances add up to more than 1");
      result[slot + j] = static_cast<int>(i);
    }
    slot += j;
  }
  return result;
}

int MathUtils::RandomIndexWeighted(std::span<const float> chances) {
  float total = 0.0f;
  for (float w : chances) total += w;
  return MathDetail::PickWeighted(chances, total);
}

int MathUtils::RandomIndexWeighted(std::span<const int> chances) { return MathDetail::PickWeighted(chances); }

// Each entry is both the weight and the value returned: from 1 and 3, a 3 comes back about three
// times in four.
float MathUtils::RandomWeightedValue(std::span<const float> weightables) {
  if (weightables.empty()) throw std::out_of_range("RandomWeightedValue: the list is empty");
  return weightables[static_cast<size_t>(RandomIndexWeighted(weightables))];
}

int MathUtils::RandomWeightedValue(std::span<const int> weightables) {
  if (weightables.empty()) throw std::out_of_range("RandomWeightedValue: the list is empty");
  return weightables[static_cast<size_t>(RandomIndexWeighted(weightables))];
}

float MathUtils::RandomWeightedRange(std::span<const WeightDistribution> distribution) {
  if (distribution.empty()) throw std::out_of_range("RandomWeightedRange: the distribution is empty");
  float total = 0.0f;
  // The total must leave out the same entries as the walk below, or a draw could land past the
  // last stretch. If no weight is positive, the first entry's range is used.
  for (const auto& entry : distribution)
    if (entry.Weight() > 0) total += entry.Weight();
  const float r = Engine::Random::Range(0.0f, total);
  size_t picked = 0;
  float acc = 0.0f;
  for (size_t i = 0; i < distribution.size(); ++i) {
    const float w = distribution[i].Weight();
    if (!(w > 0)) continue;
    if (acc <= r && r <= acc + w) {
      picked = i;
      break;
    }
    acc += w;
  }
  return Engine::Random::Range(distribution[picked].Min(), distribution[picked].Max());
}

Engine::Vector3 MathUtils::RandomPointInBound2D(const Kel::Maths::Bound2D& bound) {
  return RandomPointInBound2D(bound, 0, 0, 0, 0);
}

Engine::Vector3 MathUtils::RandomPointInBound2D(const Kel::Maths::Bound2D& bound, float offsetXLow, float offsetXHigh,
                                                float offsetYLow, float offsetYHigh) {
  const float x = Engine::Random::Range(bound.XLow + offsetXLow, bound.XHigh + offsetXHigh);
  const float y = Engine::Random::Range(bound.YLow + offsetYLow, bound.YHigh + offsetYHigh);
  return {x, y, 0.0f};
}

Engine::Vector2 MathUtils::RandomInsideCircle(const Engine::Vector2& center, float radius) {
  return RandomInsideCircle(center, 0.01f, radius);
}

Engine::Vector2 MathUtils::RandomInsideCircle(const Engine::Vector2& center, float innerRadius, float outerRadius) {
  // The floor of 0.01 keeps the point off the exact centre even when innerRadius is 0 or negative.
  const float distance = Engine::Random::Range(std::max(innerRadius, 0.01f), outerRadius);
  const float angle = Engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
  return center + distance * Engine::Vector2(std::cos(angle), std::sin(angle));
}

float MathUtils::RandomStep(float min, float max, float step) {
  if (min > max) {
    Engine::Log::Error("Min cannot be greater than max");
    return min;
  }
  if (!(step > 0) || !std::isfinite(step)) {
    Engine::Log::Error("Step must be a positive number");
    return min;
  }
  const double ratio = (static_cast<double>(max) - min) / step;
  // Float steps such as 0.1 are not exact, so a span of whole steps may divide to just below a
  // whole number (1 / 0.1f is 9.99999985); a count that close to the next one takes it.
  const double nearest = std::round(ratio);
  const double steps = std::abs(ratio - nearest) <= 1e-5 * std::max(1.0, nearest) ? nearest : std::floor(ratio);
  // A step count past int range (or a non-finite span) saturates instead of overflowing.
  const int n =
      std::isfinite(steps) ? static_cast<int>(std::min(steps, static_cast<double>(INT_MAX - 1))) : INT_MAX - 1;
  // The upper bound of the int draw is exclusive, hence n + 1 to include the last step. From 0 to
  // 1 by 0.3 there are 3 whole steps, so the results are 0, 0.3, 0.6 and 0.9, and never 1.
  const int k = Engine::Random::Range(0, n + 1);
  // Float rounding can carry the last step slightly above max, so it is capped.
  return std::min(max, min + static_cast<float>(k) * step);
}

bool MathUtils::RollChance(int value, int, int) { return Engine::Random::Range(0, 1) < value; }

bool MathUtils::RollSuccessChance(int value, int min, int max) { return RollChance(value, min, max); }

// Offsets are added to the edges: a positive low offset and a negative high offset both shrink the
// area. z passes through unchanged.
Engine::Vector3 MathUtils::Bound2D(const Engine::Vector3& vec, const Kel::Maths::Bound2D& bound, float offsetXLow,
                                   float offsetXHigh, float offsetYLow, float offsetYHigh) {
  const auto clamp = [](float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
  };
  return {clamp(vec.x, bound.XLow + offsetXLow, bound.XHigh + offsetXHigh),
          clamp(vec.y, bound.YLow + offsetYLow, bound.YHigh + offsetYHigh), vec.z};
}

bool MathUtils::IsSameSign(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  // Zero, of either sign, matches any number except NaN.
  if (a == 0 || b == 0) return true;
  return (a < 0) == (b < 0);
}

// Nothing is random here: the vector turns about `axis` by exactly the given angle, so variation
// has to come from the caller.
Engine::Vector3 MathUtils::AddNoiseDirectionVector(const Engine::Vector3& v, const Engine::Vector3& axis, float angle) {
  return Engine::Quat::Rotate(Engine::Quat::AngleAxis(angle, axis), v);
}

// Ascending and paired by index with RomanDigits; ToRomanNumber relies on both.
const std::array<int, 13>& MathUtils::DigitsValues() {
  static constexpr std::array<int, 13> values{1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
  return values;
}

const std::array<const char*, 13>& MathUtils::RomanDigits() {
  static constexpr std::array<const char*, 13> digits{"I",  "IV", "V",  "IX", "X",  "XL", "L",
                                                      "XC", "C",  "CD", "D",  "CM", "M"};
  return digits;
}

std::string MathUtils::ToRomanNumber(int number) {
  std::string text;
  const auto& values = DigitsValues();
  const auto& digits = RomanDigits();
  // The thousands are written in one go so a large number does not loop once per M.
  if (number >= 1000) {
    text.append(static_cast<size_t>(number / 1000), 'M');
    number %= 1000;
  }
  // Takes the largest value that still fits, again and again: 1994 gives M, then 994 gives CM, 94
  // gives XC and 4 gives IV. The inner search stops at 1 at the latest, as number is positive
  // here. Zero and negative input give an empty text.
  while (number > 0) {
    size_t i = values.size();
    while (values[i - 1] > number) --i;
    text += digits[i - 1];
    number -= values[i - 1];
  }
  return text;
}

std::vector<Engine::Vector3> MathUtils::GetPositionsInCircle(const Engine::Vector3& center, float radius, int length) {
  std::vector<Engine::Vector3> points;
  if (length <= 0) return points;
  points.reserve(static_cast<size_t>(length));
  // Dividing by length and not length - 1 keeps the last point from landing on the first: 4 points
  // lie at 0, 90, 180 and 270 degrees.
  const float stepDegrees = 360.0f / static_cast<float>(length);
  for (int i = 0; i < length; ++i) {
    const float radians = static_cast<float>(i) * stepDegrees * (std::numbers::pi_v<float> / 180.0f);
    points.emplace_back(center.x + radius * std::cos(radians), center.y + radius * std::sin(radians), center.z);
  }
  return points;
}

int MathUtils::GreatestCommonDivisor(int a, int b) {
  // In 64 bits the one overflowing case, INT_MIN rem -1, is plain 0; every value stays within
  // the magnitude of an input, so the result fits an int.
  std::int64_t x = a, y = b;
  // Euclid's algorithm: 12 and 18 go through (18, 12) and (12, 6) to 6. If one input is 0 the
  // other comes back, and the sign is not normalised: 4 and -6 give -2.
  while (y != 0) {
    const std::int64_t r = x % y;
    x = y;
    y = r;
  }
  return static_cast<int>(x);
}

// Rounds up to a multiple of a power of ten: 123 with 2 becomes ceil(1.23) * 100 = 200. Up means
// towards positive infinity, so -150 becomes -100. Zero or negative places use a multiple of 1.
int MathUtils::RoundUp(float value, int rightDecimalPoints) {
  float multiple = std::trunc(std::pow(10.0f, static_cast<float>(rightDecimalPoints)));
  if (multiple < 1.0f) multiple = 1.0f;
  const double rounded = static_cast<double>(std::ceil(value / multiple)) * multiple;
  // NaN comes from a NaN value, or from a power so large that it is infinite as a float. It has to
  // be caught first, as it fails both comparisons below.
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

// Counts the digits before the decimal point, ignoring the sign: 250 has log10 of about 2.4, and
// 3.4 is cut to 3. Magnitudes below 1 and non-finite values give 0.
int MathUtils::GetNumberOfDigits(float d) {
  const double magnitude = std::fabs(static_cast<double>(d));
  if (!std::isfinite(magnitude) || magnitude < 1.0) return 0;
  return static_cast<int>(std::log10(magnitude) + 1.0);
}

}  // namespace Kel::Maths
