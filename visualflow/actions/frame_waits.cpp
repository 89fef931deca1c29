/*
 * Waits frame by frame until a condition holds, the token is cancelled or the owner is destroyed;
 * the delay is such a poll over summed frame time.
 */
#include "visualflow/actions/frame_waits.hpp"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/time.hpp"
#include "engine/tasks/async.hpp"

namespace VisualFlow::Actions {

// The poll refers to owner without holding it, so the C++ object must outlive the wait, even once
// IsDestroyed is true.
Engine::Task<> PollUntil(const Engine::Object& owner, std::function<bool()> done, Engine::CancellationToken token) {
  token.ThrowIfCancellationRequested();
  bool stopped = false;
  co_await Engine::Async::WaitUntil([&owner, &done, &token, &stopped] {
    if (token.IsCancellationRequested() || owner.IsDestroyed()) {
      stopped = true;
      return true;
    }
    return done();
  });
  // Turns both early endings into a cancellation, so a caller cannot mistake them for done()
  // holding.
  if (stopped) throw Engine::OperationCanceledException();
}

Engine::Task<> DelayScaled(const Engine::Object& owner, double seconds, Engine::CancellationToken token) {
  // NaN needs its own test because NaN < 0.0 is false.
  if (std::isnan(seconds) || seconds < 0.0) throw std::invalid_argument("The delay must not be negative");
  double elapsed = 0.0;
  co_await PollUntil(
      owner,
      [&elapsed, seconds] {
        elapsed += Engine::Time::DeltaTime();
        // The same tolerance as the engine's delays: float frame steps rarely sum exactly.
        return elapsed + 1e-6 >= seconds;
      },
      std::move(token));
}

}  // namespace VisualFlow::Actions
