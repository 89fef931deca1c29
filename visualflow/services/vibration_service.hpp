#pragma once
#include <cstdint>

#include "kel/services/i_service.hpp"

namespace VisualFlow::Services {

// The game's haptics, registered in the service locator under this interface before any level
// runs. Nothing vibrates while the player has vibration switched off, and no call fails.
class IVibrationService : public Kel::Services::IService {
 public:
  // A vibration lasting `durationMs` milliseconds (every caller passes milliseconds).
  virtual void Play(std::int64_t durationMs) = 0;
  // One medium-strength pulse.
  virtual void PlayLoopDefault() = 0;
  // One strong pulse.
  virtual void PlayLoopStrong() = 0;
  // One light pulse.
  virtual void PlayLoopWeak() = 0;
  virtual void Stop() = 0;
  virtual bool HasVibrator() = 0;
  // The player's vibration switch.
  virtual void SetEnable(bool enable) = 0;
};

}  // namespace VisualFlow::Services
