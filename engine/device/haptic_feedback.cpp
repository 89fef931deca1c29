/*
 * Appends impacts to DeviceModule's list through RecordBounded, which drops the oldest 2048 once
 * 4096 are held.
 */
#include "engine/device/haptic_feedback.hpp"

#include "engine/device/device_module.hpp"

namespace Engine {

using Detail::DeviceModule;

void HapticFeedback::Impact(HapticImpact strength) {
  Detail::RecordBounded(DeviceModule::Instance().haptics, strength);
}
// A live reference: a later Impact or ClearCalls changes what it shows.
const std::vector<HapticImpact>& HapticFeedback::Calls() { return DeviceModule::Instance().haptics; }
void HapticFeedback::ClearCalls() { DeviceModule::Instance().haptics.clear(); }

}  // namespace Engine
