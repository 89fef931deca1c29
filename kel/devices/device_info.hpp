#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"

namespace Kel::Devices {

enum class DeviceClass { LowEnd = 0, MidEnd = 1, HighEnd = 2 };
enum class TextureQuality { Full = 0, Half = 1, Quater = 2, OneEighth = 3, OneSixteenth = 4 };

// The device's class, fixed from its memory size when the object is made.
class DeviceInfo {
 public:
  static constexpr int LowEndMemoryMb = 1024;
  static constexpr int MidEndMemoryMb = 2048;

  DeviceInfo();

  Kel::Devices::DeviceClass DeviceClass() const { return deviceClass_; }
  // Read from the engine on every access.
  int SystemMemorySize() const;
  Engine::RuntimePlatform RuntimePlatform() const;

  // <= 1024 MB low end, <= 2048 MB mid end, above that high end.
  static Kel::Devices::DeviceClass Classify(int memoryMb);

 private:
  Kel::Devices::DeviceClass deviceClass_;
};

class DeviceProfile {
 public:
  DeviceProfile(Engine::RuntimePlatform platform, int performanceLevel)
      : platform_(platform), performanceLevel_(performanceLevel) {}
  Engine::RuntimePlatform Platform() const { return platform_; }
  int PerformanceLevel() const { return performanceLevel_; }

 private:
  Engine::RuntimePlatform platform_;
  int performanceLevel_;
};

class QualityPreset {
 public:
  explicit QualityPreset(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  int MemoryThreshold() const { return memoryThreshold_; }
  // A negative size logs "Memory cannot be less than zero" and keeps the old threshold.
  void SetMemoryThreshold(int memoryMb);
  TextureQuality TextureQualityLevel() const { return textureQuality_; }
  void SetTextureQualityLevel(TextureQuality quality) { textureQuality_ = quality; }

 private:
  std::string name_;
  int memoryThreshold_ = 0;
  TextureQuality textureQuality_ = TextureQuality::Full;
};

class QualityController {
 public:
  // Appends unless this very preset object is already listed (equal names do not matter).
  void AddQualityPreset(const std::shared_ptr<QualityPreset>& qualityPreset);
  const std::vector<std::shared_ptr<QualityPreset>>& QualityPresets() const { return qualityPresets_; }

  // The preset for this device: the one with the highest memory threshold the device's memory
  // reaches (the first listed among equal thresholds); when the device is below every threshold,
  // the one with the lowest threshold. Null without presets. Nothing is applied: the engine has
  // no quality settings to change yet, so the caller decides what to do with the choice.
  std::shared_ptr<QualityPreset> AutoDetectQualityPreset() const;

 private:
  std::vector<std::shared_ptr<QualityPreset>> qualityPresets_;
};

}  // namespace Kel::Devices
