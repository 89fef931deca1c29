/*
 * Classes a device by its memory and picks a quality preset by holding the presets' thresholds
 * against that same figure. The class is worked out once, in the constructor, while each preset
 * choice reads the memory from the engine again and does not look at the class. Presets are held
 * by shared pointer, so a threshold changed after adding counts in the next choice.
 */
#include "kel/devices/device_info.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace Kel::Devices {

DeviceInfo::DeviceInfo() : deviceClass_(Classify(SystemMemorySize())) {}

int DeviceInfo::SystemMemorySize() const { return Engine::Application::Device().systemMemoryMegabytes; }

Engine::RuntimePlatform DeviceInfo::RuntimePlatform() const { return Engine::Application::Platform(); }

DeviceClass DeviceInfo::Classify(int memoryMb) {
  if (memoryMb <= LowEndMemoryMb) return DeviceClass::LowEnd;
  if (memoryMb <= MidEndMemoryMb) return DeviceClass::MidEnd;
  return DeviceClass::HighEnd;
}

void QualityPreset::SetMemoryThreshold(int memoryMb) {
  if (memoryMb < 0) {
    Engine::Log::Error("Memory cannot be less than zero");
    return;
  }
  memoryThreshold_ = memoryMb;
}

void QualityController::AddQualityPreset(const std::shared_ptr<QualityPreset>& qualityPreset) {
  if (!qualityPreset) return;
  if (std::find(qualityPresets_.begin(), qualityPresets_.end(), qualityPreset) != qualityPresets_.end()) return;
  qualityPresets_.push_back(qualityPreset);
}

std::shared_ptr<QualityPreset> QualityController::AutoDetectQualityPreset() const {
  const int memory = Engine::Application::Device().systemMemoryMegabytes;
  std::shared_ptr<QualityPreset> best;
  std::shared_ptr<QualityPreset> lowest;
  for (const auto& preset : qualityPresets_) {
    // With thresholds 1000, 3000 and 6000, a 4000 MB device moves best from 1000 to 3000 and
    // passes over 6000; at 500 MB best stays null and the 1000 preset is returned.
    if (!lowest || preset->MemoryThreshold() < lowest->MemoryThreshold()) lowest = preset;
    if (preset->MemoryThreshold() <= memory && (!best || preset->MemoryThreshold() > best->MemoryThreshold()))
      best = preset;
  }
  return best ? best : lowest;
}

}  // namespace Kel::Devices
