#pragma once
#include <cstdint>

#include "visualflow/services/vibration_service.hpp"

namespace Games::VibrationService {

using VisualFlow::Services::IVibrationService;

// Vibration over the native vibrator plug-in, which vibrates on a mobile platform only.
class NativeVibration final : public IVibrationService {
 public:
  static constexpr std::int64_t kStrongMs = 100;
  static constexpr std::int64_t kWeakMs = 50;

  // Initialises the plug-in.
  NativeVibration();

  void Play(std::int64_t durationMs) override;
  // The device's default vibration.
  void PlayLoopDefault() override;
  void PlayLoopStrong() override;
  void PlayLoopWeak() override;
  // Cancels the device vibration, switch or not.
  void Stop() override;
  // Whether the device has a vibrator: never off a mobile platform.
  bool HasVibrator() override;
  void SetEnable(bool enable) override { enabled_ = enable; }

 private:
  bool enabled_ = true;
};

}  // namespace Games::VibrationService
