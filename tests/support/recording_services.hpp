#pragma once
#include <string>
#include <vector>

#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace TestSupport {

// Stand-ins for the game's sound and haptics: they only record what was asked of them.
class RecordingAudioService final : public VisualFlow::Services::IAudioService {
 public:
  void PlaySound(const std::string& soundName) override { played.push_back(soundName); }
  void StopSound(const std::string& soundName) override { stopped.push_back(soundName); }

  std::vector<std::string> played;
  std::vector<std::string> stopped;
};

class RecordingVibrationService final : public VisualFlow::Services::IVibrationService {
 public:
  void PlayLoopDefault() override { ++defaultPulses; }
  void PlayLoopWeak() override { ++weakPulses; }

  int defaultPulses = 0;
  int weakPulses = 0;
};

}  // namespace TestSupport
