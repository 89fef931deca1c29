#pragma once
#include "engine/math/vector.hpp"

namespace Engine {

// Axis-aligned box given by centre and half-extents. Stands in for the engine-wide bounds type
// until that exists; it has the same shape so the swap is mechanical.
struct ColliderBounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  static ColliderBounds FromMinMax(const Vector3& lo, const Vector3& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
};

}  // namespace Engine
