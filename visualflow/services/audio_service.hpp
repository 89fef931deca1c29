#pragma once
#include <string>

#include "kel/services/i_service.hpp"

namespace VisualFlow::Services {

// The game's sound service, registered in the service locator under this interface before any
// level runs; level actions look it up when they play.
class IAudioService : public Kel::Services::IService {
 public:
  // Starts the named sound once at full volume and returns at once.
  virtual void PlaySound(const std::string& soundName) = 0;
  // Stops every playing instance of the named sound; nothing when none plays.
  virtual void StopSound(const std::string& soundName) = 0;
};

}  // namespace VisualFlow::Services
