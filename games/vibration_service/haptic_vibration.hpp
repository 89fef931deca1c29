#pragma once
#include <cstdint>

#include "engine/routines/routine.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games::VibrationService {

using VisualFlow::Services::IVibrationService;

// Vibration over the haptic-feedback plug-in's impact pulses.
class HapticVibration final : public IVibrationService {
 public:
  // Pulse spacing of a timed vibration.
  static constexpr std::int64_t kPulseIntervalMs = 100;

  // When enabled: replaces any running pulse routine by one that gives a medium pulse at once and
  // another every 100 ms of scaled time while less than `durationMs` has passed (a 20 ms click
  // is one pulse, 1000 ms ten, 0 or less none). The routine runs to its end even when the switch
  // goes off meanwhile.
  void Play(std::int64_t durationMs) override;
  void PlayLoopDefault() override;
  void PlayLoopStrong() override;
  void PlayLoopWeak() override;
  // The plug-in has nothing to cancel.
  void Stop() override {}
  // The player's switch: the haptic plug-in needs no vibrator of its own.
  bool HasVibrator() override { return enabled_; }
  void SetEnable(bool enable) override { enabled_ = enable; }

 private:
  bool enabled_ = true;
  Engine::RoutineHandle vibrateCoroutine_;
};

}  // namespace Games::VibrationService
