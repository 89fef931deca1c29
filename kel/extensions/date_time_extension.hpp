#pragma once
#include <string>

#include "engine/core/date_time.hpp"

namespace Kel::Extensions {

struct DateTimeExtension {
  // "yyyy-MM-dd HH:mm:sszzz", e.g. "2024-03-05 14:07:09+00:00".
  static std::string ToISO8601(const Engine::DateTime& dateTime);
  // Decimal text of the universal time's 64-bit binary form (kind bits 01, ticks below).
  static std::string ToUniversalBinaryString(const Engine::DateTime& dateTime);
  // Midnight starting the week that holds `dt`, weeks starting on `startOfWeek`.
  static Engine::DateTime StartOfWeek(const Engine::DateTime& dt, Engine::DayOfWeek startOfWeek);
  // "1d 2h 5s " style: each present part ends with a blank; "0 seconds" under one second.
  static std::string ToReadableString(const Engine::TimeSpan& span);
};

}  // namespace Kel::Extensions
