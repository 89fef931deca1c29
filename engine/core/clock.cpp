/*
 * Gives the current UTC time from the first of three places that is set: a fixed time, a source
 * function, or the system clock. The choice is kept in one mutex-guarded static shared by all
 * threads. SetUtcNow leaves a source in place behind the fixed time, while SetSource and Reset
 * drop the fixed time.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace Engine {
namespace {

struct ClockState {
  std::mutex mutex;
  std::optional<DateTime> fixed;
  std::function<DateTime()> source;
};

ClockState& Clocks() {
  static ClockState state;
  return state;
}

DateTime SystemUtcNow() {
  using namespace std::chrono;
  // The 719,162 days from 0001-01-01 to 1970-01-01, at 864,000,000,000 ticks of 100 nanoseconds
  // each.
  constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  const auto since = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
      system_clock::now().time_since_epoch());
  return DateTime(kUnixEpochTicks + since.count(), DateTimeKind::Utc);
}

}  // namespace

DateTime Clock::UtcNow() {
  auto& c = Clocks();
  std::function<DateTime()> source;
  {
    std::lock_guard lock(c.mutex);
    if (c.fixed) return *c.fixed;
    // Copied out and called after the lock is released, so a source may use Clock itself without
    // deadlocking.
    source = c.source;
  }
  return source ? DateTime::SpecifyKind(source(), DateTimeKind::Utc) : SystemUtcNow();
}

void Clock::SetUtcNow(DateTime utc) {
  std::lock_guard lock(Clocks().mutex);
  Clocks().fixed = DateTime::SpecifyKind(utc, DateTimeKind::Utc);
}

void Clock::Advance(TimeSpan span) {
  std::lock_guard lock(Clocks().mutex);
  if (!Clocks().fixed) throw std::logic_error("Clock::Advance needs a fixed time (SetUtcNow)");
  Clocks().fixed = Clocks().fixed->Add(span);
}

void Clock::SetSource(std::function<DateTime()> source) {
  std::lock_guard lock(Clocks().mutex);
  Clocks().fixed.reset();
  Clocks().source = std::move(source);
}

void Clock::Reset() {
  std::lock_guard lock(Clocks().mutex);
  Clocks().fixed.reset();
  Clocks().source = nullptr;
}

bool Clock::IsFixed() {
  std::lock_guard lock(Clocks().mutex);
  return Clocks().fixed.has_value();
}

}  // namespace Engine
