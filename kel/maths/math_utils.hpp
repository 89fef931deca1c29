#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/math/vector.hpp"
#include "kel/maths/bound_2d.hpp"
#include "kel/maths/weight_distribution.hpp"

namespace Kel::Maths {

namespace MathDetail {
template <class T>
float WeightOf(const T& item) {
  if constexpr (requires { item->Weight(); })
    return static_cast<float>(item->Weight());
  else
    return static_cast<float>(item.Weight());
}
int PickWeighted(std::span<const float> weights, float total);
}  // namespace MathDetail

// Random selection and small arithmetic helpers. Every draw comes from the engine's global random
// source, in the order each helper states.
struct MathUtils {
  // ---- random selection ----

  // `amount` distinct integers of [min, max] in the order drawn (partial Fisher-Yates over the
  // pool min..max: draw r in [0, remaining), take pool[r], move it out of reach). Empty when
  // amount < 1 or the range holds fewer than `amount` integers. The pool is kept sparse, so a huge
  // range costs only `amount` entries.
  static std::vector<int> RandomDistinctNumber(int min, int max, int amount);

  // The same loop over `domainArray` (left reordered, the picks at its end in reverse order),
  // filling every slot of `resultArray`. Throws std::out_of_range, before any draw, when the
  // result is longer than the domain.
  template <class T>
  static std::span<T> RandomDistinctNumberNonAlloc(std::span<T> domainArray, std::span<T> resultArray) {
    if (resultArray.size() > domainArray.size())
      throw std::out_of_range("RandomDistinctNumberNonAlloc: the result is longer than the domain");
    int remaining = static_cast<int>(domainArray.size());
    for (auto& slot : resultArray) {
      const int r = Engine::Random::Range(0, remaining);
      slot = domainArray[static_cast<size_t>(r)];
      --remaining;
      std::swap(domainArray[static_cast<size_t>(r)], domainArray[static_cast<size_t>(remaining)]);
    }
    return resultArray;
  }
  template <class T>
  static std::span<T> RandomDistinctNumberNonAlloc(std::vector<T>& domainArray, std::vector<T>& resultArray) {
    return RandomDistinctNumberNonAlloc(std::span<T>(domainArray), std::span<T>(resultArray));
  }

  // `subLength` distinct positions of `arr` (the positions, not the elements), in draw order.
  template <class T>
  static std::vector<int> RandomSubIntArray(const std::vector<T>& arr, int subLength) {
    return RandomDistinctNumber(0, static_cast<int>(arr.size()) - 1, subLength);
  }

  // `amount` distinct elements in draw order; empty when amount < 1 or the array is too short.
  template <class T>
  static std::vector<T> RandomSubComponentArray(const std::vector<T>& components, int amount) {
    if (amount < 1 || components.size() < static_cast<size_t>(amount)) return {};
    std::vector<T> result;
    for (int index : RandomDistinctNumber(0, static_cast<int>(components.size()) - 1, amount))
      result.push_back(components[static_cast<size_t>(index)]);
    return result;
  }

  // Draws in [0, count - 1): the last element is never returned (a one-element array gives its
  // only element). Throws std::out_of_range, without a draw, for an empty array.
  template <class T>
  static const T& GetRandomArrayElement(std::span<const T> array) {
    if (array.empty()) throw std::out_of_range("GetRandomArrayElement: the array is empty");
    return array[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(array.size()) - 1))];
  }
  template <class T>
  static const T& GetRandomArrayElement(const std::vector<T>& array) {
    return GetRandomArrayElement(std::span<const T>(array));
  }

  static int RandomSign(float chancePositive);
  static float RandomSignFloat(float chancePositive);
  static bool RandomBoolean(float trueChance);
  static bool RandomBoolean();

  // Ten slots; entry i fills as many slots as there are integers j >= 0 below chance*10. Throws
  // std::out_of_range when the chances need more than ten slots.
  static std::array<int, 10> GetChanceArray(std::span<const float> chanceArray);

  // Weighted pick: total = sum of all weights; r drawn in [0, total]; the first positive weight w
  // with acc <= r <= acc + w wins; 0 when none does.
  static int RandomIndexWeighted(std::span<const float> chances);
  static int RandomIndexWeighted(std::span<const int> chances);
  static int RandomIndexWeighted(const std::vector<float>& chances) {
    return RandomIndexWeighted(std::span<const float>(chances));
  }
  static int RandomIndexWeighted(const std::vector<int>& chances) {
    return RandomIndexWeighted(std::span<const int>(chances));
  }

  // The same over items' Weight() (IWeightable values, pointers or smart pointers).
  template <class T>
  static int RandomWeighted(const std::vector<T>& items) {
    std::vector<float> weights;
    weights.reserve(items.size());
    float total = 0.0f;
    for (const auto& item : items) {
      weights.push_back(MathDetail::WeightOf(item));
      total += weights.back();
    }
    return MathDetail::PickWeighted(weights, total);
  }

  // The weight at the picked index. Throws std::out_of_range, without a draw, for an empty list.
  static float RandomWeightedValue(std::span<const float> weightables);
  static int RandomWeightedValue(std::span<const int> weightables);
  static float RandomWeightedValue(const std::vector<float>& w) {
    return RandomWeightedValue(std::span<const float>(w));
  }
  static int RandomWeightedValue(const std::vector<int>& w) { return RandomWeightedValue(std::span<const int>(w)); }

  // Picks an entry by its positive weight (r in [0, sum of positive weights]), then draws a float
  // in its [Min, Max]. Throws std::out_of_range, without a draw, for an empty distribution.
  static float RandomWeightedRange(std::span<const WeightDistribution> distribution);
  static float RandomWeightedRange(const std::vector<WeightDistribution>& d) {
    return RandomWeightedRange(std::span<const WeightDistribution>(d));
  }

  // (x in [XLow, XHigh], y in [YLow, YHigh], 0), x drawn first; offsets move the four edges.
  static Engine::Vector3 RandomPointInBound2D(const Kel::Maths::Bound2D& bound);
  static Engine::Vector3 RandomPointInBound2D(const Kel::Maths::Bound2D& bound, float offsetXLow, float offsetXHigh,
                                              float offsetYLow, float offsetYHigh);

  // A distance in [max(innerRadius, 0.01), outerRadius] first, then a value for the angle. The
  // distance, not the area, is uniform.
  static Engine::Vector2 RandomInsideCircle(const Engine::Vector2& center, float radius);
  static Engine::Vector2 RandomInsideCircle(const Engine::Vector2& center, float innerRadius, float outerRadius);

  // min plus a whole number of steps, k drawn in [0, n + 1) with n = trunc((max - min) / step).
  // Logs and returns min without drawing when min > max or the step is not a positive finite
  // number.
  static float RandomStep(float min, float max, float step);

  // Both compare a draw in [0, 1) (always 0) with `value`: true when 0 < value. min and max are
  // unused, as the game has always had it.
  static bool RollChance(int value, int min, int max);
  static bool RollSuccessChance(int value, int min, int max);

  // ---- arithmetic and geometry ----

  // vec with x clamped to [XLow + offsetXLow, XHigh + offsetXHigh] and y likewise; the lower
  // limit wins when the two cross.
  static Engine::Vector3 Bound2D(const Engine::Vector3& vec, const Kel::Maths::Bound2D& bound, float offsetXLow = 0,
                                 float offsetXHigh = 0, float offsetYLow = 0, float offsetYHigh = 0);

  static bool IsNegativeSign(float a) { return a < 0; }
  static bool IsPositiveSign(float a) { return a > 0; }
  // A zero shares the sign of anything; NaN shares none. Decided on signs, so huge values that
  // would overflow a product still compare right.
  static bool IsSameSign(float a, float b);
  static bool IsSameSignPositive(float a, float b) { return a >= 0 && b >= 0; }
  static bool IsSameSignNegative(float a, float b) { return a < 0 && b < 0; }

  // v rotated by `angle` degrees about `axis`.
  static Engine::Vector3 AddNoiseDirectionVector(const Engine::Vector3& v, const Engine::Vector3& axis, float angle);

  // Empty below 1; no upper limit (thousands repeat M).
  static std::string ToRomanNumber(int number);

  // `length` points counter-clockwise from +x, point i at i * (360 / length) degrees; none for
  // length <= 0.
  static std::vector<Engine::Vector3> GetPositionsInCircle(const Engine::Vector3& center, float radius, int length);

  // Euclid with the truncating remainder; may be negative for negative inputs; (0, 0) gives 0.
  // INT_MIN rem -1 is taken as 0 rather than overflowing.
  static int GreatestCommonDivisor(int a, int b);
  static int GCD(int a, int b) { return GreatestCommonDivisor(a, b); }

  // ceiling(value / m) * m with m = 10^rightDecimalPoints (single precision, truncated). A
  // negative exponent rounds up to a whole number (m = 1); results beyond int saturate; NaN
  // gives 0.
  static int RoundUp(float value, int rightDecimalPoints);

  // 0 below 1 in magnitude (and for NaN or infinities); otherwise trunc(log10(|d|) + 1).
  static int GetNumberOfDigits(float d);

  static const std::array<int, 13>& DigitsValues();
  static const std::array<const char*, 13>& RomanDigits();
};

}  // namespace Kel::Maths
