/*
 * Turns Init, Vibrate, VibrateDefault and Cancel into entries of DeviceModule's bounded list. The
 * platform affects only an entry's vibrated flag, not whether it is recorded.
 */
#include "engine/device/vibrator.hpp"

#include "engine/core/application.hpp"
#include "engine/device/device_module.hpp"

namespace Engine {

using Detail::DeviceModule;

namespace {

void Record(VibratorCall::Operation operation, std::int64_t milliseconds, bool vibrates) {
  Detail::RecordBounded(DeviceModule::Instance().vibrator, VibratorCall{operation, milliseconds, vibrates});
}

}  // namespace

void Vibrator::Init() { Record(VibratorCall::Operation::Init, 0, false); }
bool Vibrator::HasVibrator() { return Application::IsMobile(); }
void Vibrator::Vibrate(std::int64_t milliseconds) {
  // A zero or negative duration is still recorded as given: on mobile, 50 sets the flag and 0 does
  // not.
  Record(VibratorCall::Operation::Vibrate, milliseconds, HasVibrator() && milliseconds > 0);
}
// The 0 means no duration was passed, so the flag skips Vibrate's positive-duration test.
void Vibrator::VibrateDefault() { Record(VibratorCall::Operation::VibrateDefault, 0, HasVibrator()); }
void Vibrator::Cancel() { Record(VibratorCall::Operation::Cancel, 0, false); }
const std::vector<VibratorCall>& Vibrator::Calls() { return DeviceModule::Instance().vibrator; }
void Vibrator::ClearCalls() { DeviceModule::Instance().vibrator.clear(); }

}  // namespace Engine
