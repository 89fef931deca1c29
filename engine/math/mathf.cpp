/*
 * Scalar helpers that give defined results for awkward input such as empty lists, reversed ranges
 * and values too large for int. The blends share Clamp01, the angle functions use Repeat to find
 * the short way round, and float-to-int conversions end in SaturateToInt. No state is kept here:
 * SmoothDamp stores its velocity in the caller's variable, which must be passed back on the next
 * call.
 */
#include "engine/math/mathf.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::Mathf {
namespace {

int SaturateToInt(double d) {
  // The checks must precede the cast, since converting NaN or an out-of-range double to int is
  // undefined. The parameter is double because float cannot hold INT_MAX exactly.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT_MAX;
  if (d <= -2147483648.0) return INT_MIN;
  return static_cast<int>(d);
}

template <class T>
T MinOf(std::span<const T> values) {
  // Dereferencing the end iterator of an empty span would be undefined.
  if (values.empty()) return T{};
  return *std::min_element(values.begin(), values.end());
}

template <class T>
T MaxOf(std::span<const T> values) {
  if (values.empty()) return T{};
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

bool Approximately(float a, float b) {
  // The relative term rules at ordinary sizes, about 0.001 near 1000. The Epsilon term lets two
  // zeros pass the strict comparison.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}

// Written out rather than std::clamp: a reversed range must not be undefined behaviour.
float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Landing on target within one step prevents overshoot. A negative maxDelta never passes this
  // test and moves away: from 5 towards 10 by -2 gives 3.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // Floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives -30 + 360 = 330.
  // The clamp contains rounding error.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // With length 3, t = 5 stays 5 in the doubled range and folds back to 3 - |5 - 3| = 1.
  return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // The result stays on current's turn and is not wrapped: 350 towards 10 by 15 gives 365.
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;  // the overshoot fix below divides by deltaTime
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Rational approximation of exp(-x): x = 1 gives 1 / 2.715, about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to the target is what caps the speed; target is then moved to match, so
  // the real one is kept for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when output has passed the real target from either side. It is then pinned there and
  // velocity becomes 0.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

float Round(float f) {
  if (!std::isfinite(f)) return f;
  // std::round sends halves away from zero, so ties are halved first: 2.5 becomes 1.25, rounds to
  // 1 and doubles to 2.
  if (std::abs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
  return std::round(f);
}

int RoundToInt(float f) { return SaturateToInt(Round(f)); }
int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
float Floor(float f) { return std::floor(f); }
float Ceil(float f) { return std::ceil(f); }

// A comparison with NaN is false, so b is returned when either argument is NaN.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }
float Min(std::initializer_list<float> values) { return MinOf<float>({values.begin(), values.size()}); }
float Max(std::initializer_list<float> values) { return MaxOf<float>({values.begin(), values.size()}); }
float Min(std::span<const float> values) { return MinOf(values); }
float Max(std::span<const float> values) { return MaxOf(values); }
int Min(std::initializer_list<int> values) { return MinOf<int>({values.begin(), values.size()}); }
int Max(std::initializer_list<int> values) { return MaxOf<int>({values.begin(), values.size()}); }

float Abs(float f) { return std::abs(f); }
// -INT_MIN does not fit in an int, so it saturates.
int Abs(int value) { return value == INT_MIN ? INT_MAX : std::abs(value); }
float Pow(float f, float p) { return std::pow(f, p); }
float Sqrt(float f) { return std::sqrt(f); }
float Exp(float power) { return std::exp(power); }
float Log(float f) { return std::log(f); }
float Log(float f, float base) { return std::log(f) / std::log(base); }
float Log10(float f) { return std::log10(f); }
float Sin(float radians) { return std::sin(radians); }
float Cos(float radians) { return std::cos(radians); }
float Tan(float radians) { return std::tan(radians); }
float Asin(float f) { return std::asin(f); }
float Acos(float f) { return std::acos(f); }
float Atan(float f) { return std::atan(f); }
float Atan2(float y, float x) { return std::atan2(y, x); }

// value & (value - 1) clears the lowest set bit: 8 leaves 0, 6 leaves 4.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int NextPowerOfTwo(int value) {
  if (value <= 0) return 0;
  if (value > (1 << 30)) return 1 << 30;  // the largest int power of two
  // Subtracting 1 lets an exact power map to itself. The shifts then fill every bit below the
  // highest: 5 becomes 4, then 7, and returns 8.
  unsigned v = static_cast<unsigned>(value) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  const int next = NextPowerOfTwo(value);
  if (next < value) return next;  // saturated
  const int prev = next == value ? next : next >> 1;
  // Ties go up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
  return (next - value) <= (value - prev) ? next : prev;
}

}  // namespace Engine::Mathf
