#include "visualflow/legacy/realtime_stopwatch.hpp"

#include <cmath>

#include "engine/core/time.hpp"

namespace VisualFlow::Legacy {

void RealtimeStopwatch::Start() {
  if (running_) return;
  startedAt_ = Engine::Time::RealtimeSinceStartup() - stoppedAfter_;
  running_ = true;
}

void RealtimeStopwatch::Stop() {
  if (!running_) return;
  stoppedAfter_ = Engine::Time::RealtimeSinceStartup() - startedAt_;
  running_ = false;
}

int64_t RealtimeStopwatch::ElapsedMilliseconds() const {
  const double seconds = running_ ? Engine::Time::RealtimeSinceStartup() - startedAt_ : stoppedAfter_;
  // The small tolerance keeps a sum of float frame steps from landing a millisecond short.
  return static_cast<int64_t>(std::floor(seconds * 1000.0 + 1e-6));
}

}  // namespace VisualFlow::Legacy
