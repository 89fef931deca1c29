#pragma once
#include "kel/services/i_service.hpp"

namespace VisualFlow::Services {

// The game's haptics, registered in the service locator under this interface before any level
// runs. Both pulses do nothing while the player has vibration switched off, and never fail.
class IVibrationService : public Kel::Services::IService {
 public:
  // One medium-strength pulse.
  virtual void PlayLoopDefault() = 0;
  // One light pulse.
  virtual void PlayLoopWeak() = 0;
};

}  // namespace VisualFlow::Services
