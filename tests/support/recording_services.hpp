/*
 * Keeps what was asked of sound and vibration in public members for tests to read. Names and
 * durations are listed in call order, calls without arguments are counted, and settings are stored
 * so that later reads return them.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace TestSupport {

// Stand-ins for the game's sound and haptics: they only record what was asked of them.
class RecordingAudioService final : public VisualFlow::Services::IAudioService {
 public:
  float SoundVol() const override { return soundVol; }
  float MusicVol() const override { return musicVol; }
  void PlaySound(const std::string& soundName) override { played.push_back(soundName); }
  void StopSound(const std::string& soundName) override { stopped.push_back(soundName); }
  // Stored exactly as given, without clamping, and playing a sound does not depend on it.
  void SetSoundVol(float vol) override { soundVol = vol; }
  void SetMusicVol(float vol) override { musicVol = vol; }
  // Group names have their own list, so stopping a group adds nothing to stopped.
  void StopAllSoundGroup(const std::string& groupName) override { stoppedGroups.push_back(groupName); }

  std::vector<std::string> played;
  std::vector<std::string> stopped;
  std::vector<std::string> stoppedGroups;
  float soundVol = 100.0f;
  float musicVol = 100.0f;
};

class RecordingVibrationService final : public VisualFlow::Services::IVibrationService {
 public:
  void Play(std::int64_t durationMs) override { plays.push_back(durationMs); }
  void PlayLoopDefault() override { ++defaultPulses; }
  void PlayLoopStrong() override { ++strongPulses; }
  void PlayLoopWeak() override { ++weakPulses; }
  void Stop() override { ++stops; }
  // Answers with the enabled flag, so SetEnable(false) also makes the device appear to have no
  // vibrator. Play is recorded either way.
  bool HasVibrator() override { return enabled; }
  void SetEnable(bool enable) override { enabled = enable; }

  std::vector<std::int64_t> plays;
  int defaultPulses = 0;
  int strongPulses = 0;
  int weakPulses = 0;
  int stops = 0;
  bool enabled = true;
};

}  // namespace TestSupport
