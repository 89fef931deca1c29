#pragma once
#include <vector>

#include "engine/core/player.hpp"
#include "engine/device/accelerometer.hpp"
#include "engine/device/haptic_feedback.hpp"
#include "engine/device/vibrator.hpp"

namespace Engine::Detail {

// The device stand-ins' state for one run, so every test starts from a device at rest that has
// never vibrated.
struct DeviceModule final : IEngineModule {
  static DeviceModule& Instance() { return Player::Module<DeviceModule>(); }

  Vector3 acceleration = Accelerometer::AtRest();
  std::vector<HapticImpact> haptics;
  std::vector<VibratorCall> vibrator;
  int handheldCalls = 0;
  int handheldVibrations = 0;
};

// Recorders keep the latest calls only, so a long run does not grow them without end.
template <class T>
void RecordBounded(std::vector<T>& calls, T call) {
  constexpr std::size_t kMaxCalls = 4096;
  if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(kMaxCalls / 2));
  calls.push_back(std::move(call));
}

}  // namespace Engine::Detail
