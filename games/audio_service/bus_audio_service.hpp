#pragma once
#include <string>

#include "visualflow/services/audio_service.hpp"

namespace Games::AudioService {

using VisualFlow::Services::IAudioService;

// The game's sound service over the engine's audio manager: sounds by name, sound effects in the
// bus "SFX" and music in the bus "Music". It keeps no state of its own, so every read is the
// manager's.
class BusAudioService final : public IAudioService {
 public:
  static constexpr const char* kSoundBus = "SFX";
  static constexpr const char* kMusicBus = "Music";

  // Adds the two buses at full volume where the running engine does not have them yet, so a
  // volume read before the sound set-up is 100 rather than an unknown bus.
  BusAudioService();

  float SoundVol() const override;
  float MusicVol() const override;
  void PlaySound(const std::string& soundName) override;
  void StopSound(const std::string& soundName) override;
  // The volume as given; the game passes 100 (on) or 0 (off).
  void SetSoundVol(float vol) override;
  void SetMusicVol(float vol) override;
  void StopAllSoundGroup(const std::string& groupName) override;
};

}  // namespace Games::AudioService
