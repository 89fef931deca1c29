#pragma once
#include <cstdint>
#include <functional>

namespace Engine {

// Frame time. Scaled time stands still while the time scale is 0; unscaled time does not. Inside a
// fixed step, DeltaTime is the fixed delta.
class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static double Elapsed();          // scaled seconds since start
  static double UnscaledElapsed();  // unscaled seconds since start
  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are clamped to 0
  static int64_t FrameCount();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static bool InFixedStep();
  // Seconds of real time since the engine started, from the injectable clock.
  static double RealtimeSinceStartup();
  // Replaces the real-time clock (tests pass a simulated one); null restores the steady clock.
  static void SetRealtimeClock(std::function<double()> secondsSinceStartup);
};

}  // namespace Engine
