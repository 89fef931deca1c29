/*
 * Turns a timed vibration into a routine of separate medium impacts, while the three loop methods
 * give a single impact of differing strength. The stored handle lets a new Play end the routine of
 * the previous one.
 */
#include "games/vibration_service/haptic_vibration.hpp"

#include "engine/device/haptic_feedback.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Games::VibrationService {

namespace {

// A part interval still gets its pulse: 250 ms pulses at 0, 100 and 200, then stops at 300.
Engine::Routine Pulses(std::int64_t durationMs) {
  // Whole milliseconds, so the number of pulses does not depend on float sums.
  for (std::int64_t elapsed = 0; elapsed < durationMs; elapsed += HapticVibration::kPulseIntervalMs) {
    Engine::HapticFeedback::Impact(Engine::HapticImpact::Medium);
    co_yield Engine::Routines::WaitForSeconds(static_cast<float>(HapticVibration::kPulseIntervalMs) / 1000.0f);
  }
}

}  // namespace

void HapticVibration::Play(std::int64_t durationMs) {
  if (!enabled_) return;
  // Killing comes before the duration test, so Play(0) ends a running vibration without starting
  // another.
  Engine::RoutineScheduler::Kill(vibrateCoroutine_);
  vibrateCoroutine_ = {};
  if (durationMs <= 0) return;
  vibrateCoroutine_ = Engine::RoutineScheduler::Run(Pulses(durationMs));
}

void HapticVibration::PlayLoopDefault() {
  if (enabled_) Engine::HapticFeedback::Impact(Engine::HapticImpact::Medium);
}
void HapticVibration::PlayLoopStrong() {
  if (enabled_) Engine::HapticFeedback::Impact(Engine::HapticImpact::Heavy);
}
void HapticVibration::PlayLoopWeak() {
  if (enabled_) Engine::HapticFeedback::Impact(Engine::HapticImpact::Light);
}

}  // namespace Games::VibrationService
