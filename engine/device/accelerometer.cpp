/*
 * Reads and replaces the single acceleration value held in the run's DeviceModule.
 */
#include "engine/device/accelerometer.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/device/device_module.hpp"

namespace Engine {

Vector3 Accelerometer::Acceleration() { return Detail::DeviceModule::Instance().acceleration; }

void Accelerometer::SetAcceleration(const Vector3& acceleration) {
  // One bad component rejects the whole vector: after (0, 0, -1), a reading of (1, NaN, 0) leaves
  // all three old values.
  if (!std::isfinite(acceleration.x) || !std::isfinite(acceleration.y) || !std::isfinite(acceleration.z)) {
    Log::Warning("Accelerometer: ignored a reading that is not a number.");
    return;
  }
  Detail::DeviceModule::Instance().acceleration = acceleration;
}

}  // namespace Engine
