#pragma once
#include "engine/math/vector.hpp"

namespace Engine::Vec {

// Vector helpers with the engine's rules (32-bit float throughout).

// Equality as the engine compares vectors: squared length of the difference below 1e-10.
bool Equals(const Vector2& a, const Vector2& b);
bool Equals(const Vector3& a, const Vector3& b);

float Magnitude(const Vector2& v);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector2& v);
float SqrMagnitude(const Vector3& v);
float Distance(const Vector2& a, const Vector2& b);
float Distance(const Vector3& a, const Vector3& b);
// Unit vector, or zero when the length is 1e-5 or less (never NaN).
Vector2 Normalized(const Vector2& v);
Vector3 Normalized(const Vector3& v);

float Dot(const Vector2& a, const Vector2& b);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);

// Unsigned angle in degrees, [0, 180]; 0 when either vector is (near) zero.
float Angle(const Vector2& from, const Vector2& to);
float Angle(const Vector3& from, const Vector3& to);
// Signed angle in degrees, positive counter-clockwise (x towards y).
float SignedAngle(const Vector2& from, const Vector2& to);
// Signed about axis: positive when the turn from -> to is a positive turn about axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

Vector2 Lerp(const Vector2& a, const Vector2& b, float t);  // t clamped to [0, 1]
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 Scale(const Vector2& a, const Vector2& b);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector2 Reflect(const Vector2& direction, const Vector2& normal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
// Projection onto the line through onNormal; zero for a (near) zero onNormal.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Turned a quarter counter-clockwise: (-y, x).
Vector2 Perpendicular(const Vector2& v);
Vector2 Min(const Vector2& a, const Vector2& b);
Vector2 Max(const Vector2& a, const Vector2& b);
Vector3 Min(const Vector3& a, const Vector3& b);
Vector3 Max(const Vector3& a, const Vector3& b);

// Critically damped follow, per vector, with the speed cap on the vector's length. A deltaTime
// that is not positive changes nothing.
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);

Vector3 ToVector3(const Vector2& v);  // z = 0
Vector2 ToVector2(const Vector3& v);  // drops z
Vector2 ToVector2(const Vector2Int& v);
Vector3 ToVector3(const Vector3Int& v);

// Component-wise rounding (halves to even), flooring and ceiling to integer vectors.
Vector2Int RoundToInt(const Vector2& v);
Vector3Int RoundToInt(const Vector3& v);
Vector2Int FloorToInt(const Vector2& v);
Vector3Int FloorToInt(const Vector3& v);
Vector2Int CeilToInt(const Vector2& v);
Vector3Int CeilToInt(const Vector3& v);

}  // namespace Engine::Vec
