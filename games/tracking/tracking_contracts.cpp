/*
 * Answers the device id request with the engine's own identifier, read afresh on each call.
 */
#include "games/tracking/tracking_contracts.hpp"

#include "engine/core/application.hpp"

namespace Games::Tracking {

std::string NullPublisherSdk::DeviceId() const { return Engine::Application::Device().deviceUniqueIdentifier; }

}  // namespace Games::Tracking
