#pragma once
#include <string>

#include "kel/services/i_service.hpp"

namespace VisualFlow::Services {

// The game's sound service, registered in the service locator under this interface before any
// level runs; level actions look it up when they play. Sounds are mixed in two buses, "SFX" and
// "Music", whose volumes the game only ever sets to 100 (on) or 0 (off).
class IAudioService : public Kel::Services::IService {
 public:
  // The volume of the bus "SFX", as last set.
  virtual float SoundVol() const = 0;
  // The volume of the bus "Music", as last set.
  virtual float MusicVol() const = 0;
  // Starts the named sound once at full volume and returns at once.
  virtual void PlaySound(const std::string& soundName) = 0;
  // Stops every playing instance of the named sound; nothing when none plays.
  virtual void StopSound(const std::string& soundName) = 0;
  virtual void SetSoundVol(float vol) = 0;
  virtual void SetMusicVol(float vol) = 0;
  // Stops every sound playing in the bus of that name.
  virtual void StopAllSoundGroup(const std::string& groupName) = 0;
};

}  // namespace VisualFlow::Services
