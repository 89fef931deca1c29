#pragma once
#include <memory>

#include "engine/tasks/task.hpp"
#include "games/tracking/tracking_contracts.hpp"

namespace Games {

// How long start-up waits for the publisher SDK: as long as the splash bar's longest service
// phase, so a healthy SDK is never cut short.
inline constexpr double kPublisherSdkWaitSeconds = 10.0;

// Waits, checking once per frame at the update phase, until the publisher SDK reports its own
// start-up complete. True when it did; false (with one logged error) when it had not after
// `timeoutSeconds` of unscaled time, or when there is no SDK, so start-up goes on rather than
// leaving the player on a stuck splash screen. Unscaled: a paused time scale does not stretch it.
Engine::Task<bool> WaitForPublisherSdk(std::shared_ptr<Tracking::IVarnelMain> sdk,
                                       double timeoutSeconds = kPublisherSdkWaitSeconds);

}  // namespace Games
