#include "kel/extensions/date_time_extension.hpp"

#include "engine/core/format.hpp"

namespace Kel::Extensions {

std::string DateTimeExtension::ToISO8601(const Engine::DateTime& dateTime) {
  return dateTime.ToString("yyyy-MM-dd HH:mm:sszzz");
}

std::string DateTimeExtension::ToUniversalBinaryString(const Engine::DateTime& dateTime) {
  return Engine::ToString(dateTime.ToUniversalTime().ToBinary());
}

Engine::DateTime DateTimeExtension::StartOfWeek(const Engine::DateTime& dt, Engine::DayOfWeek startOfWeek) {
  const int diff = (static_cast<int>(dt.GetDayOfWeek()) - static_cast<int>(startOfWeek) + 7) % 7;
  return dt.AddDays(-diff).Date();
}

std::string DateTimeExtension::ToReadableString(const Engine::TimeSpan& span) {
  // A component of |span| is non-zero exactly when the span's own component is, so the sign
  // test needs no absolute value (which would overflow for the smallest span).
  const auto part = [](int value, const char* pattern) {
    return value != 0 ? Engine::Format(pattern, value) : std::string();
  };
  std::string text = part(span.Days(), "{0:0}d ") + part(span.Hours(), "{0:0}h ") + part(span.Minutes(), "{0:0}m ") +
                     part(span.Seconds(), "{0:0}s ");
  return text.empty() ? "0 seconds" : text;
}

}  // namespace Kel::Extensions
