#pragma once
#include <cstdint>

namespace VisualFlow::Legacy {

// Measures real time on the engine's real-time clock (Time::RealtimeSinceStartup, which tests
// replace), so it runs on while the game's time scale is 0.
class RealtimeStopwatch {
 public:
  void Start();
  void Stop();
  bool IsRunning() const { return running_; }
  // Whole milliseconds measured so far.
  int64_t ElapsedMilliseconds() const;

 private:
  double startedAt_ = 0.0;
  double stoppedAfter_ = 0.0;
  bool running_ = false;
};

}  // namespace VisualFlow::Legacy
