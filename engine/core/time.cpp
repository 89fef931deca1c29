/*
 * Reads and writes the frame clock kept in the current world, so those values change with the
 * world, while real time comes from one process-wide clock that can be replaced.
 */
#include "engine/core/time.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/world.hpp"

namespace Engine {
namespace {

std::function<double()>& RealtimeClock() {
  // Empty until a clock is set; a function-local static is built on first use, so start-up order
  // doesn't matter.
  static std::function<double()> clock;
  return clock;
}

double SteadySeconds() {
  // The first call fixes the zero point, so that call gives about 0 and later ones count from it.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

float Time::DeltaTime() { return Player::CurrentWorld().time.deltaTime; }
float Time::UnscaledDeltaTime() { return Player::CurrentWorld().time.unscaledDeltaTime; }
double Time::Elapsed() { return Player::CurrentWorld().time.elapsed; }
double Time::UnscaledElapsed() { return Player::CurrentWorld().time.unscaledElapsed; }
float Time::TimeScale() { return Player::CurrentWorld().time.timeScale; }
void Time::SetTimeScale(float scale) { Player::CurrentWorld().time.timeScale = std::max(0.0f, scale); }
int64_t Time::FrameCount() { return Player::CurrentWorld().time.frameCount; }
float Time::FixedDeltaTime() { return Player::CurrentWorld().time.fixedDeltaTime; }
// The floor keeps the step above zero: 0 or a negative value is stored as 0.0001.
void Time::SetFixedDeltaTime(float seconds) { Player::CurrentWorld().time.fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::MaximumDeltaTime() { return Player::CurrentWorld().time.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { Player::CurrentWorld().time.maximumDeltaTime = seconds; }
bool Time::InFixedStep() { return Player::CurrentWorld().time.inFixedStep; }
double Time::RealtimeSinceStartup() {
  auto& clock = RealtimeClock();
  // An empty function means no replacement is set.
  return clock ? clock() : SteadySeconds();
}
void Time::SetRealtimeClock(std::function<double()> secondsSinceStartup) {
  RealtimeClock() = std::move(secondsSinceStartup);
}

}  // namespace Engine
