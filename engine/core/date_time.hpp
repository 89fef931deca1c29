#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class DateTime;

// A signed length of time in ticks of 100 ns.
class TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

  // Fractional inputs are rounded to the nearest millisecond, as the mobile runtime does.
  // Out-of-range values throw std::overflow_error.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);
  static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

  constexpr std::int64_t Ticks() const { return ticks_; }
  int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan Duration() const;  // absolute value; throws std::overflow_error for MinValue
  TimeSpan Negate() const;    // throws std::overflow_error for MinValue
  TimeSpan Add(TimeSpan other) const;
  TimeSpan Subtract(TimeSpan other) const;

  TimeSpan operator-() const { return Negate(); }
  TimeSpan operator+(TimeSpan other) const { return Add(other); }
  TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
  TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
  TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "c" (also the empty format): [-][d.]hh:mm:ss[.fffffff]; "g": [-][d:]h:mm:ss[.FFFFFFF];
  // "G": [-]d:hh:mm:ss.fffffff; custom: d..dddddddd, h, hh, m, mm, s, ss, f.., F.., literals in
  // quotes or after '\'. Any other character throws FormatException, as in .NET ("mm\:ss").
  std::string ToString(std::string_view format = {}) const;

  // Reads [ws][-]{ d | [d.]hh:mm[:ss[.fffffff]] | d:hh:mm:ss[.fffffff] }[ws].
  static std::optional<TimeSpan> TryParse(std::string_view text);
  static TimeSpan Parse(std::string_view text);  // throws FormatException

 private:
  std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A date and time of day in ticks since 0001-01-01 00:00, with a kind. The local time zone is
// taken to be UTC (offset 0): the game only ever compares and stores times, and a fixed offset
// keeps saves and tests independent of the device's zone.
class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Throws std::out_of_range for ticks outside [0, MaxTicks].
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range for a component outside its range.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static DateTime UnixEpoch() { return DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc); }
  static DateTime UtcNow();  // through Engine::Clock (engine/core/clock.hpp)
  static DateTime Now();     // local kind, same instant as UtcNow (offset 0)
  static DateTime Today();   // Now() at midnight

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  DayOfWeek GetDayOfWeek() const {
    return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
  }
  int DayOfYear() const;
  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Every Add* throws std::out_of_range when the result leaves the representable range.
  // Fractional amounts are rounded to the nearest millisecond, as the mobile runtime does.
  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int months) const;  // clamps the day to the target month's length
  DateTime AddYears(int years) const;
  DateTime Subtract(TimeSpan span) const { return Add(-span); }
  TimeSpan Subtract(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Subtract(span); }
  TimeSpan operator-(const DateTime& other) const { return Subtract(other); }
  DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
  DateTime& operator-=(TimeSpan span) { return *this = Subtract(span); }
  // Comparison looks at the ticks only, never the kind (as .NET does).
  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  DateTime ToUniversalTime() const;  // local and unspecified are taken as offset 0
  DateTime ToLocalTime() const;
  static DateTime SpecifyKind(const DateTime& value, DateTimeKind kind);

  // The 64-bit form .NET writes: ticks in bits 0-61, kind in bits 62-63 (01 UTC, 00 unspecified);
  // a local time is written as its UTC ticks with the top bit set (10), as .NET does.
  std::int64_t ToBinary() const;
  static DateTime FromBinary(std::int64_t data);  // throws std::invalid_argument when malformed
  static std::optional<DateTime> TryFromBinary(std::int64_t data);

  // Empty format: "MM/dd/yyyy HH:mm:ss" (invariant). Standard: o/O (round trip), s, u, d, D, t,
  // T, g, G, f, F, m/M, y/Y, r/R. Custom: yyyy, MM, MMM, MMMM, dd, ddd, dddd, HH, hh, mm, ss,
  // f.., F.., tt, z, zz, zzz, K, quoted literals, '\' escapes. Throws FormatException.
  std::string ToString(std::string_view format = {}) const;

  // Reads yyyy-MM-dd, optionally followed by 'T' or ' ' and HH:mm[:ss[.fffffff]], then
  // optionally "Z" or an offset (+hh:mm). Kinds as .NET's round-trip parsing gives them: "Z" is
  // UTC, an offset gives local time (converted), none gives unspecified.
  static std::optional<DateTime> TryParse(std::string_view text);
  static DateTime Parse(std::string_view text);  // throws FormatException

 private:
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

std::string FormatValue(const TimeSpan& span, std::string_view format);
std::string FormatValue(const DateTime& time, std::string_view format);

}  // namespace Engine
