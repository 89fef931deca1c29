/*
 * Passes vibration requests straight to the static vibrator plug-in, testing the switch before
 * each start. The switch only blocks new starts: a vibration already running when it goes off
 * continues until it ends or Stop is called.
 */
#include "games/vibration_service/native_vibration.hpp"

#include "engine/device/vibrator.hpp"

namespace Games::VibrationService {

NativeVibration::NativeVibration() { Engine::Vibrator::Init(); }

void NativeVibration::Play(std::int64_t durationMs) {
  if (enabled_) Engine::Vibrator::Vibrate(durationMs);
}
void NativeVibration::PlayLoopDefault() {
  if (enabled_) Engine::Vibrator::VibrateDefault();
}
void NativeVibration::PlayLoopStrong() {
  if (enabled_) Engine::Vibrator::Vibrate(kStrongMs);
}
void NativeVibration::PlayLoopWeak() {
  if (enabled_) Engine::Vibrator::Vibrate(kWeakMs);
}
void NativeVibration::Stop() { Engine::Vibrator::Cancel(); }
bool NativeVibration::HasVibrator() { return Engine::Vibrator::HasVibrator(); }

}  // namespace Games::VibrationService
