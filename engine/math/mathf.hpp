#pragma once
#include <initializer_list>
#include <limits>
#include <span>

namespace Engine::Mathf {

// Scalar maths in 32-bit float with the rules the game's code was written against.
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float (denormal), as the engine defines it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// |a - b| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
bool Approximately(float a, float b);

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);
// t wrapped into [0, length); 0 for a length that is not positive.
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target that reaches it in about smoothTime, never overshoots,
// and moves no faster than maxSpeed. velocity carries state between calls. A deltaTime that is not
// positive leaves current and velocity unchanged.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

float Sign(float f);  // 1 for zero
// Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4).
float Round(float f);
// Rounded, floored, ceiled to int; NaN gives 0 and values beyond int range saturate.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);
float Floor(float f);
float Ceil(float f);

float Min(float a, float b);
float Max(float a, float b);
int Min(int a, int b);
int Max(int a, int b);
// 0 for an empty list.
float Min(std::initializer_list<float> values);
float Max(std::initializer_list<float> values);
float Min(std::span<const float> values);
float Max(std::span<const float> values);
int Min(std::initializer_list<int> values);
int Max(std::initializer_list<int> values);

float Abs(float f);
int Abs(int value);
float Pow(float f, float p);
float Sqrt(float f);
float Exp(float power);
float Log(float f);
float Log(float f, float base);
float Log10(float f);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float f);
float Acos(float f);
float Atan(float f);
float Atan2(float y, float x);

bool IsPowerOfTwo(int value);
int NextPowerOfTwo(int value);
int ClosestPowerOfTwo(int value);

}  // namespace Engine::Mathf
