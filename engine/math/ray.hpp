#pragma once
#include <cmath>

#include "engine/math/vector.hpp"

namespace Engine {

// A half-line: origin and a unit direction (normalised on construction; a zero direction stays
// zero).
struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalized(d)) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  static Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vector3(0.0f);
  }
};

// Infinite plane: points p with dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  Plane(const Vector3& inNormal, const Vector3& inPoint)
      : normal(Ray::Normalized(inNormal)), distance(-glm::dot(normal, inPoint)) {}
  Plane(const Vector3& inNormal, float d) : normal(Ray::Normalized(inNormal)), distance(d) {}

  float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
  bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }

  // Distance along the ray to the plane in `enter`. False when the ray is parallel (enter = 0) or
  // the plane lies behind the origin (enter negative).
  bool Raycast(const Ray& ray, float& enter) const {
    const float denom = glm::dot(ray.direction, normal);
    const float num = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(denom) < 1e-12f) {
      enter = 0.0f;
      return false;
    }
    enter = num / denom;
    return enter > 0.0f;
  }
};

}  // namespace Engine
