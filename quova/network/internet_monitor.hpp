#pragma once
#include <cstdint>

#include "engine/core/event.hpp"

namespace Quova::Network::Monitors {

enum class InternetState : int32_t { Unknown = -1, Available = 0, Unavailable = 1 };

const char* ToString(InternetState state);

// What screens need to know to ask the player to go online.
class IInternetMonitor {
 public:
  virtual ~IInternetMonitor() = default;
  // Raised with the new state when the state first becomes known and whenever it changes.
  virtual Engine::Event<InternetState>& OnNetworkStateChanged() = 0;

 protected:
  IInternetMonitor() = default;
  IInternetMonitor(const IInternetMonitor&) = default;
  IInternetMonitor& operator=(const IInternetMonitor&) = default;
};

}  // namespace Quova::Network::Monitors
