#pragma once
#include <functional>

#include "engine/core/date_time.hpp"

namespace Engine {

// The wall clock behind DateTime::UtcNow. Tests set a fixed "now"; Reset returns to the system
// clock.
class Clock {
 public:
  static DateTime UtcNow();
  static void SetUtcNow(DateTime utc);
  static void Advance(TimeSpan span);  // only while a fixed "now" is set
  static void SetSource(std::function<DateTime()> source);
  static void Reset();
  static bool IsFixed();
};

}  // namespace Engine
