/*
 * Polls the SDK's completion flag from a coroutine that hands control back to the engine between
 * checks. A missing SDK and a passed deadline both end in a logged false.
 */
#include "games/game_context/publisher_sdk_wait.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/tasks/async.hpp"

namespace Games {

Engine::Task<bool> WaitForPublisherSdk(std::shared_ptr<Tracking::IVarnelMain> sdk, double timeoutSeconds) {
  if (!sdk) {
    Engine::Log::Error("[GameContext] no publisher SDK; start-up goes on without waiting for it");
    co_return false;
  }
  const double deadline = Engine::Time::UnscaledElapsed() + timeoutSeconds;
  // The flag is tested before the clock, so an SDK that is already complete gives true without
  // waiting a frame, even with a timeout of zero.
  while (!sdk->InitComplete()) {
    if (Engine::Time::UnscaledElapsed() >= deadline) {
      Engine::Log::Error("[GameContext] the publisher SDK did not report ready within " +
                         std::to_string(static_cast<int>(timeoutSeconds)) + " s; start-up goes on without it");
      co_return false;
    }
    co_await Engine::Async::NextFrame();
  }
  co_return true;
}

}  // namespace Games
