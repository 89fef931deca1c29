#pragma once
#include "engine/math/vector.hpp"

namespace Engine {

// Axis-aligned 3D box as centre and extents (half the size). Containment and intersection include
// the faces.
struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  Bounds() = default;
  Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void SetSize(const Vector3& size) { extents = size * 0.5f; }
  void SetMinMax(const Vector3& min, const Vector3& max);

  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  // Grows to include the point / the other box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Grows the size (not the extents) by amount on each axis.
  void Expand(float amount);
  void Expand(const Vector3& amount);
  // The point in or on the box nearest to point (point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  float SqrDistance(const Vector3& point) const;

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Engine
