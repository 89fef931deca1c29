#pragma once
#include "engine/math/vector.hpp"

namespace Engine {

// The device's acceleration in units of g, gravity included: a device lying at rest face up reads
// (0, 0, -1). The host or a test injects the reading; it holds until the next injection or reset.
class Accelerometer {
 public:
  static Vector3 Acceleration();
  // A reading with a component that is not a finite number is ignored with a warning.
  static void SetAcceleration(const Vector3& acceleration);
  static constexpr Vector3 AtRest() { return {0.0f, 0.0f, -1.0f}; }
};

}  // namespace Engine
