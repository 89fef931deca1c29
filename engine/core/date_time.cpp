/*
 * Does date and time arithmetic on a single 64-bit count of 100-nanosecond ticks, in the manner of
 * .NET's TimeSpan and DateTime. DateToTicks and TimeToTicks turn calendar fields into ticks, and
 * SplitDate turns the ticks back into a date for the accessors, AddMonths and ToString. Formatting
 * walks a pattern one run of equal letters at a time. Parsing moves a Scanner over the text;
 * TryParse returns nothing on bad input, where Parse throws. The local zone is taken to be UTC, so
 * changing a value's kind changes its label and not its ticks.
 */
#include "engine/core/date_time.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"

namespace Engine {
namespace {

constexpr std::int64_t kMaxMillisecondsInSpan = INT64_MAX / TimeSpan::TicksPerMillisecond;
// Days from 0001-01-01 to 10000-01-01: 9999 * 365 plus 2499 - 99 + 24 leap days.
constexpr std::int64_t kDaysTo10000 = 3'652'059;
constexpr std::int64_t kMaxMillisecondsInDate = kDaysTo10000 * 86'400'000;
// In the binary form the low 62 bits hold the ticks and the top two the kind. kTicksCeiling is
// 2^62, one more than this mask.
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kKindLocal = 0x8000'0000'0000'0000ull;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

// Entry month - 1 is the number of days before that month, and entry month the number up to its
// end, so their difference is its length: 60 - 31 = 29 for a leap February. The thirteenth entry
// gives December its end and stops the search in SplitDate.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

std::int64_t DateToTicks(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12)
    throw std::out_of_range("DateTime: year or month out of range");
  const int* table = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  if (day < 1 || day > table[month] - table[month - 1]) throw std::out_of_range("DateTime: day out of range");
  const std::int64_t y = year - 1;
  // Whole years before this one, their leap days, then the days before this date within the year.
  // For 2000-03-01, y is 1999: 729,635 + 499 - 19 + 4 + 60 + 1 - 1 = 730,179 days since
  // 0001-01-01.
  const std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
  return days * TimeSpan::TicksPerDay;
}

std::int64_t TimeToTicks(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw std::out_of_range("DateTime: time of day out of range");
  return (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TimeSpan::TicksPerSecond;
}

struct DateParts {
  int year;
  int month;
  int day;
  int dayOfYear;
};

// Undoes DateToTicks by taking off whole periods of 400, 100, 4 and 1 years, which have 146097,
// 36524, 1461 and 365 days. The ticks must not be negative.
DateParts SplitDate(std::int64_t ticks) {
  int n = static_cast<int>(ticks / TimeSpan::TicksPerDay);
  const int y400 = n / 146097;
  n -= y400 * 146097;
  int y100 = n / 36524;
  // The last century of a 400-year period has one extra day, which would otherwise count as a
  // fifth century. For 2000-12-31 the rest is 146,096 and 146,096 / 36,524 is 4, so it is pulled
  // back to 3. The year step below does the same for the last day of a leap year.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  const int y4 = n / 1461;
  n -= y4 * 1461;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;
  n -= y1 * 365;
  DateParts parts{};
  parts.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  parts.dayOfYear = n + 1;
  // y1 counts from 0, so 3 is the fourth year of its group. Group 24 ends in a century year, which
  // is leap only in the fourth century: 2000 is, 1900 is not.
  const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const int* table = leap ? kDaysToMonth366 : kDaysToMonth365;
  // No month is longer than 32 days, so this first guess is never too late and the loop only steps
  // forward. Day 59 of a common year starts at month 2, moves to 3 and gives 1 March.
  int m = (n >> 5) + 1;
  while (n >= table[m]) ++m;
  parts.month = m;
  parts.day = n - table[m - 1] + 1;
  return parts;
}

// Rounds half away from zero: the added 0.5 carries the sign of the value and the cast then cuts
// towards zero. 0.0006 seconds becomes 1.1 and so 1 millisecond; 0.0004 becomes 0.9 and so 0.
std::int64_t RoundToMilliseconds(double value, double scale, std::int64_t limit, const char* what) {
  if (std::isnan(value)) throw std::invalid_argument(std::string(what) + ": value is not a number");
  const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // Tested before the cast, because converting a double outside the integer's range is undefined.
  // Infinities fail here too.
  if (!(millis < static_cast<double>(limit) && millis > -static_cast<double>(limit)))
    throw std::overflow_error(std::string(what) + ": value out of range");
  return static_cast<std::int64_t>(millis);
}

// The limit is the largest millisecond count whose ticks fit in 64 bits, so the multiplication
// cannot overflow.
TimeSpan Interval(double value, double scale) {
  return TimeSpan(RoundToMilliseconds(value, scale, kMaxMillisecondsInSpan, "TimeSpan") *
                  TimeSpan::TicksPerMillisecond);
}

// The width is a minimum: 7 at width 2 gives 07, while 123 stays 123. A minus sign would count as
// a digit, so callers pass values that are not negative.
void AppendPadded(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

// Appends `count` digits of the 7-digit fraction; `trim` drops trailing zeros (the F specifier).
void AppendFraction(std::string& out, std::int64_t fractionTicks, int count, bool trim) {
  std::string digits;
  // Padded to seven places before the cut so that leading zeros survive: 500,000 ticks become
  // 0500000, and a count of 3 gives 050. Further digits are cut off, not rounded. The count must
  // be at most 7, which the callers check.
  AppendPadded(digits, fractionTicks, 7);
  digits.resize(static_cast<size_t>(count));
  if (trim) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // With nothing left after trimming, the point before it goes as well, so ss.FFF at a whole
    // second prints 07 and not 07 with a bare point.
    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
  }
  out += digits;
}

// Needs i within the text. The result is then at least 1, which keeps the pattern loops moving
// forward.
int RepeatCount(std::string_view f, size_t i) {
  size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return static_cast<int>(j - i);
}

// Copies a quoted literal starting at f[i] (the quote); returns the index after the closing quote.
size_t AppendQuoted(std::string& out, std::string_view f, size_t i) {
  const char quote = f[i++];
  while (i < f.size() && f[i] != quote) {
    // A backslash copies the character after it, so an escaped quote does not close the literal.
    if (f[i] == '\\' && i + 1 < f.size()) ++i;
    out.push_back(f[i++]);
  }
  if (i >= f.size()) throw FormatException("Format string \"" + std::string(f) + "\" has an unclosed quote");
  return i + 1;
}

[[noreturn]] void BadTimeFormat(std::string_view f, std::string_view why) {
  throw FormatException("Format string \"" + std::string(f) + "\" is not valid: " + std::string(why));
}

// ---- small scanner for parsing ----

struct Scanner {
  std::string_view s;
  size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  bool Eat(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  // A zero character stands for the end, so callers can compare without a bounds check.
  char Peek() const { return i < s.size() ? s[i] : '\0'; }
  // Reads between minDigits and maxDigits decimal digits.
  bool Digits(int minDigits, int maxDigits, std::int64_t& value, int* count = nullptr) {
    int n = 0;
    value = 0;
    while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    if (count) *count = n;
    // Digits that were read stay consumed even when there are too few, so a caller that wants to
    // try another form must put `i` back itself. The callers ask for at most 8 digits, which
    // cannot overflow the value.
    return n >= minDigits;
  }
  void SkipSpaces() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
};

bool ReadFraction(Scanner& sc, std::int64_t& ticks) {
  std::int64_t value = 0;
  int count = 0;
  if (!sc.Digits(1, 7, value, &count)) return false;
  // Scales the digits to ticks: .5 becomes 5,000,000 and .25 becomes 2,500,000. An eighth digit is
  // left unread, so the end-of-text check then refuses the whole text.
  for (int k = count; k < 7; ++k) value *= 10;
  ticks = value;
  return true;
}

}  // namespace

// ---------------- TimeSpan ----------------

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
  // The fields are widened before they are multiplied and are not held to clock ranges: 90 minutes
  // is accepted and means 1:30:00.
  const std::int64_t totalMs = (static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
                                static_cast<std::int64_t>(minutes) * 60 + seconds) *
                                   1000 +
                               milliseconds;
  if (totalMs > kMaxMillisecondsInSpan || totalMs < -kMaxMillisecondsInSpan)
    throw std::overflow_error("TimeSpan: value out of range");
  ticks_ = totalMs * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86'400'000.0); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3'600'000.0); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60'000.0); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

TimeSpan TimeSpan::Duration() const {
  // The minimum has no positive counterpart in 64 bits, so negating it would overflow.
  if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan: duration of the minimum value");
  return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Negate() const {
  if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan: negation of the minimum value");
  return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
  std::int64_t result = 0;
  // Signed overflow is undefined in C++, so the builtin reports it instead of a test on the
  // finished sum.
  if (__builtin_add_overflow(ticks_, other.ticks_, &result)) throw std::overflow_error("TimeSpan: too long");
  return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
  std::int64_t result = 0;
  if (__builtin_sub_overflow(ticks_, other.ticks_, &result)) throw std::overflow_error("TimeSpan: too long");
  return TimeSpan(result);
}

std::string TimeSpan::ToString(std::string_view format) const {
  const bool negative = ticks_ < 0;
  // Unsigned magnitude so that MinValue prints too.
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(ticks_)
                                           : static_cast<std::uint64_t>(ticks_);
  const auto days = static_cast<std::int64_t>(magnitude / TicksPerDay);
  const auto hours = static_cast<std::int64_t>(magnitude / TicksPerHour % 24);
  const auto minutes = static_cast<std::int64_t>(magnitude / TicksPerMinute % 60);
  const auto seconds = static_cast<std::int64_t>(magnitude / TicksPerSecond % 60);
  const auto fraction = static_cast<std::int64_t>(magnitude % TicksPerSecond);

  std::string out;
  // The constant form shows days and fraction only when they are not zero, and the fraction always
  // has seven digits. One day, 2:03:04 and a half second gives 1.02:03:04.5000000.
  if (format.empty() || format == "c" || format == "t" || format == "T") {
    if (negative) out.push_back('-');
    if (days != 0) {
      out += std::to_string(days);
      out.push_back('.');
    }
    AppendPadded(out, hours, 2);
    out.push_back(':');
    AppendPadded(out, minutes, 2);
    out.push_back(':');
    AppendPadded(out, seconds, 2);
    if (fraction != 0) {
      out.push_back('.');
      AppendPadded(out, fraction, 7);
    }
    return out;
  }
  // The same value gives 1:2:03:04.5 for g and 1:02:03:04.5000000 for G, which writes the days and
  // all seven digits even when they are zero.
  if (format == "g" || format == "G") {
    const bool full = format == "G";
    if (negative) out.push_back('-');
    if (days != 0 || full) {
      out += std::to_string(days);
      out.push_back(':');
    }
    AppendPadded(out, hours, full ? 2 : 1);
    out.push_back(':');
    AppendPadded(out, minutes, 2);
    out.push_back(':');
    AppendPadded(out, seconds, 2);
    if (full) {
      out.push_back('.');
      AppendPadded(out, fraction, 7);
    } else if (fraction != 0) {
      out.push_back('.');
      AppendFraction(out, fraction, 7, true);
    }
    return out;
  }
  // A lone letter is read as a standard format, so a pattern of a single specifier has to be
  // written with a percent sign, as in %h.
  if (format.size() == 1 && format[0] != '%' && format[0] != '\\')
    BadTimeFormat(format, "not a time span format");

  // Custom patterns print the magnitude without a sign: minus 90 minutes with hh':'mm gives 01:30.
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const int n = RepeatCount(format, i);
    switch (c) {
      case 'd':
        if (n > 8) BadTimeFormat(format, "too many 'd'");
        AppendPadded(out, days, n);
        i += static_cast<size_t>(n);
        break;
      case 'h':
      case 'm':
      case 's':
        if (n > 2) BadTimeFormat(format, std::string("too many '") + c + "'");
        AppendPadded(out, c == 'h' ? hours : c == 'm' ? minutes : seconds, n);
        i += static_cast<size_t>(n);
        break;
      case 'f':
      case 'F':
        if (n > 7) BadTimeFormat(format, "more than seven fraction digits");
        AppendFraction(out, fraction, n, c == 'F');
        i += static_cast<size_t>(n);
        break;
      case '\'':
      case '"': i = AppendQuoted(out, format, i); break;
      case '\\':
        if (i + 1 >= format.size()) BadTimeFormat(format, "'\\' at the end");
        out.push_back(format[i + 1]);
        i += 2;
        break;
      case '%':
        if (i + 1 >= format.size() || format[i + 1] == '%') BadTimeFormat(format, "'%' without a specifier");
        // Only the percent sign is skipped; the next turn reads the letter after it as a
        // specifier.
        ++i;
        break;
      // Unlike DateTime::ToString, which copies unknown characters, this refuses even a bare
      // colon.
      default: BadTimeFormat(format, std::string("'") + c + "' must be quoted or escaped");
    }
  }
  return out;
}

// Reads a bare day count, h:mm, h:mm:ss with an optional fraction, and two forms with days,
// d.hh:mm and d:hh:mm:ss. What the first number means depends on the character after it, so it is
// held in `first` until that is known.
std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  Scanner sc{text};
  sc.SkipSpaces();
  const bool negative = sc.Eat('-');
  std::int64_t first = 0;
  if (!sc.Digits(1, 8, first)) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  std::int64_t fraction = 0;
  auto finish = [&]() -> std::optional<TimeSpan> {
    sc.SkipSpaces();
    if (!sc.AtEnd()) return std::nullopt;
    // Fields do not carry over, so 24:00 is refused. Bounding them before the sum also keeps the
    // products below from overflowing.
    if (hours > 23 || minutes > 59 || seconds > 59 || days > 10'675'199) return std::nullopt;
    // Unsigned sum: the largest day count plus a day still fits, and the range check is exact.
    const std::uint64_t ticks = static_cast<std::uint64_t>(days) * TicksPerDay +
                                static_cast<std::uint64_t>(hours * TicksPerHour + minutes * TicksPerMinute +
                                                           seconds * TicksPerSecond + fraction);
    constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
    // A negative span may be one tick larger, since the minimum is -2^63 and the maximum 2^63 - 1.
    if (ticks > kMax + (negative ? 1 : 0)) return std::nullopt;
    return TimeSpan(negative ? static_cast<std::int64_t>(0 - ticks) : static_cast<std::int64_t>(ticks));
  };
  bool daysGiven = false;
  // A point after the first number makes it days, and hours and minutes must then follow: 1.5 is
  // refused, 1.05:00 is one day and five hours.
  if (sc.Eat('.')) {
    days = first;
    daysGiven = true;
    if (!sc.Digits(1, 2, hours)) return std::nullopt;
  } else if (sc.Peek() == ':') {
    hours = first;
  } else {
    days = first;
    return finish();
  }
  if (!sc.Eat(':') || !sc.Digits(1, 2, minutes)) return std::nullopt;
  if (sc.Eat(':')) {
    if (!sc.Digits(1, 2, seconds)) return std::nullopt;
    if (sc.Eat(':')) {
      // d:hh:mm:ss, the general long form.
      if (daysGiven) return std::nullopt;
      // The third colon shows that the first number was days, so each field moves down one.
      // 1:02:03:04 was read as hours 1, minutes 2 and seconds 3, and becomes 1 day, 2 hours, 3
      // minutes and then 4 seconds.
      days = hours;
      hours = minutes;
      minutes = seconds;
      if (!sc.Digits(1, 2, seconds)) return std::nullopt;
    }
    // A fraction is taken only after seconds; after h:mm a point makes finish refuse the text.
    if (sc.Eat('.') && !ReadFraction(sc, fraction)) return std::nullopt;
  }
  return finish();
}

TimeSpan TimeSpan::Parse(std::string_view text) {
  if (auto value = TryParse(text)) return *value;
  throw FormatException("\"" + std::string(text) + "\" is not a time span");
}

// ---------------- DateTime ----------------

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  if (millisecond < 0 || millisecond > 999) throw std::out_of_range("DateTime: millisecond out of range");
  ticks_ = DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
           millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return Clock::UtcNow(); }
// The same ticks as UtcNow under the Local label, so Today also changes at midnight UTC.
DateTime DateTime::Now() { return SpecifyKind(Clock::UtcNow(), DateTimeKind::Local); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw std::out_of_range("DateTime: month out of range");
  const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return table[month] - table[month - 1];
}

int DateTime::Year() const { return SplitDate(ticks_).year; }
int DateTime::Month() const { return SplitDate(ticks_).month; }
int DateTime::Day() const { return SplitDate(ticks_).day; }
int DateTime::DayOfYear() const { return SplitDate(ticks_).dayOfYear; }

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // The bounds are compared by subtraction because adding first could overflow. Since ticks_ lies
  // between 0 and MaxTicks, neither side can.
  if (ticks > MaxTicks - ticks_ || ticks < -ticks_) throw std::out_of_range("DateTime: result out of range");
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

namespace {
// Rounds as RoundToMilliseconds does, but reports both failures as out_of_range, the exception
// AddTicks throws. AddDays(0.5) gives 43,200,000 milliseconds, while AddMilliseconds(0.4) adds
// nothing.
std::int64_t DateMillis(double value, double scale) {
  if (std::isnan(value)) throw std::out_of_range("DateTime: value is not a number");
  const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // No valid shift is longer than the whole calendar. This bound also keeps the callers'
  // multiplication to ticks within 64 bits.
  if (!(millis < static_cast<double>(kMaxMillisecondsInDate) && millis > -static_cast<double>(kMaxMillisecondsInDate)))
    throw std::out_of_range("DateTime: value out of range");
  return static_cast<std::int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const {
  return AddTicks(DateMillis(value, 1.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
  return AddTicks(DateMillis(value, 1000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
  return AddTicks(DateMillis(value, 60'000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
  return AddTicks(DateMillis(value, 3'600'000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddDays(double value) const {
  return AddTicks(DateMillis(value, 86'400'000.0) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMonths(int months) const {
  if (months < -120'000 || months > 120'000) throw std::out_of_range("DateTime: months out of range");
  const DateParts parts = SplitDate(ticks_);
  // Months counted from January of the starting year, with January as 0; it is negative when the
  // result lies in an earlier year.
  const int i = parts.month - 1 + months;
  int year = parts.year;
  int month = 0;
  if (i >= 0) {
    month = i % 12 + 1;
    year += i / 12;
  } else {
    // Division cuts towards zero in C++, so negative counts need their own offsets. January 2024
    // less one month gives i = -1, so month 12 and year + (-12) / 12, December 2023. With i = -12
    // it is month 1 and -23 / 12 = -1, January 2023.
    month = 12 + (i + 1) % 12;
    year += (i - 11) / 12;
  }
  if (year < 1 || year > 9999) throw std::out_of_range("DateTime: result out of range");
  // A day the target month lacks becomes its last day: 31 January 2024 plus one month is 29
  // February. Taking the month off again gives 29 January, so the steps do not always cancel out.
  const int day = std::min(parts.day, DaysInMonth(year, month));
  return DateTime(DateToTicks(year, month, day) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  // The bound matches the one in AddMonths, 10,000 * 12 = 120,000, and keeps the product from
  // overflowing. 29 February plus one year becomes 28 February.
  if (years < -10'000 || years > 10'000) throw std::out_of_range("DateTime: years out of range");
  return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const { return DateTime(ticks_, DateTimeKind::Utc); }
DateTime DateTime::ToLocalTime() const { return DateTime(ticks_, DateTimeKind::Local); }
DateTime DateTime::SpecifyKind(const DateTime& value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

std::int64_t DateTime::ToBinary() const {
  const auto ticks = static_cast<std::uint64_t>(ticks_);
  // The ticks of any date before the year 10000 stay below 2^62, so the kind bits never touch
  // them. An unspecified kind leaves both bits clear.
  switch (kind_) {
    case DateTimeKind::Utc: return static_cast<std::int64_t>(ticks | kKindUtc);
    case DateTimeKind::Local: return static_cast<std::int64_t>(ticks | kKindLocal);  // UTC ticks, offset 0
    case DateTimeKind::Unspecified: break;
  }
  return ticks_;
}

std::optional<DateTime> DateTime::TryFromBinary(std::int64_t data) {
  const auto bits = static_cast<std::uint64_t>(data);
  auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
  DateTimeKind kind = DateTimeKind::Unspecified;
  // The local bit is tested first, so data with both bits set counts as local.
  if (bits & kKindLocal) {
    // .NET stores a local time as its UTC ticks; ticks just below the ceiling mean a negative
    // UTC value that the local offset brought back into range.
    if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
    kind = DateTimeKind::Local;
  } else if (bits & kKindUtc) {
    kind = DateTimeKind::Utc;
  }
  // Checked here because the constructor would throw for such ticks, while this method answers bad
  // data with an empty result.
  if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, kind);
}

DateTime DateTime::FromBinary(std::int64_t data) {
  if (auto value = TryFromBinary(data)) return *value;
  throw std::invalid_argument("DateTime: " + std::to_string(data) + " is not a valid binary date");
}

std::string DateTime::ToString(std::string_view format) const {
  // One-letter formats are replaced by a full pattern, and a single loop then writes every form.
  // As with a time span, a lone specifier needs a percent sign: d is the short date, %d the day of
  // the month.
  std::string_view pattern = format;
  if (format.empty()) {
    pattern = "MM/dd/yyyy HH:mm:ss";
  } else if (format.size() == 1) {
    switch (format[0]) {
      case 'o':
      case 'O': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"; break;
      case 's': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
      case 'u': pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
      case 'r':
      // The quotes around GMT matter: without them its M would be read as the month.
      case 'R': pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"; break;
      case 'd': pattern = "MM/dd/yyyy"; break;
      case 'D': pattern = "dddd, dd MMMM yyyy"; break;
      case 't': pattern = "HH:mm"; break;
      case 'T': pattern = "HH:mm:ss"; break;
      case 'g': pattern = "MM/dd/yyyy HH:mm"; break;
      case 'G': pattern = "MM/dd/yyyy HH:mm:ss"; break;
      case 'f': pattern = "dddd, dd MMMM yyyy HH:mm"; break;
      case 'F': pattern = "dddd, dd MMMM yyyy HH:mm:ss"; break;
      case 'm':
      case 'M': pattern = "MMMM dd"; break;
      case 'y':
      case 'Y': pattern = "yyyy MMMM"; break;
      default: BadTimeFormat(format, "not a date and time format");
    }
  }

  const DateParts parts = SplitDate(ticks_);
  const int hour = Hour();
  const std::int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const int n = RepeatCount(pattern, i);
    auto step = static_cast<size_t>(n);
    switch (c) {
      case 'y':
        // One or two letters keep the last two digits of the year, so 2024 gives 24 for yy. Longer
        // runs write it in full, padded to the run's length.
        if (n <= 2)
          AppendPadded(out, parts.year % 100, n);
        else
          AppendPadded(out, parts.year, n);
        break;
      case 'M':
        if (n <= 2)
          AppendPadded(out, parts.month, n);
        else
          out += n == 3 ? std::string(kMonthNames[parts.month - 1], 3) : kMonthNames[parts.month - 1];
        break;
      case 'd':
        if (n <= 2) {
          AppendPadded(out, parts.day, n);
        } else {
          // The table must stay in the order of the values GetDayOfWeek returns.
          const char* name = kDayNames[static_cast<int>(GetDayOfWeek())];
          out += n == 3 ? std::string(name, 3) : name;
        }
        break;
      // Midnight and noon both print as 12, and 13 prints as 1. Runs longer than two letters still
      // pad to two digits.
      case 'h': AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, std::min(n, 2)); break;
      case 'H': AppendPadded(out, hour, std::min(n, 2)); break;
      case 'm': AppendPadded(out, Minute(), std::min(n, 2)); break;
      case 's': AppendPadded(out, Second(), std::min(n, 2)); break;
      case 'f':
      case 'F':
        if (n > 7) BadTimeFormat(format, "more than seven fraction digits");
        AppendFraction(out, fraction, n, c == 'F');
        break;
      case 't':
        out += n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
        break;
      case 'z':
        // The local zone is UTC, so every offset is zero.
        out += n == 1 ? "+0" : n == 2 ? "+00" : "+00:00";
        break;
      case 'K':
        // Each K is a specifier of its own, so the step is 1 and not the length of the run. An
        // unspecified kind writes nothing.
        step = 1;
        if (kind_ == DateTimeKind::Utc) out += "Z";
        if (kind_ == DateTimeKind::Local) out += "+00:00";
        break;
      case '\'':
      case '"':
        // AppendQuoted returns a position in the pattern, while the step is a distance from i.
        step = AppendQuoted(out, pattern, i) - i;
        break;
      case '\\':
        if (i + 1 >= pattern.size()) BadTimeFormat(format, "'\\' at the end");
        out.push_back(pattern[i + 1]);
        step = 2;
        break;
      case '%':
        if (i + 1 >= pattern.size() || pattern[i + 1] == '%') BadTimeFormat(format, "'%' without a specifier");
        step = 1;
        break;
      default:
        out.push_back(c);
        step = 1;
        break;
    }
    i += step;
  }
  return out;
}

// Takes yyyy-MM-dd or MM/dd/yyyy, then optionally a time after a T or a space, and then optionally
// Z or an offset. Without either of those the kind stays unspecified.
std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  Scanner sc{text};
  sc.SkipSpaces();
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::int64_t fraction = 0;
  // The year attempt may consume digits before it fails: on 03/01/2024 it reads 03 and stops. The
  // position is kept so the second form starts over from the month.
  const size_t start = sc.i;
  if (sc.Digits(4, 4, year) && sc.Eat('-')) {
    if (!sc.Digits(1, 2, month) || !sc.Eat('-') || !sc.Digits(1, 2, day)) return std::nullopt;
  } else {
    // The invariant culture's own form: MM/dd/yyyy.
    sc.i = start;
    if (!sc.Digits(1, 2, month) || !sc.Eat('/') || !sc.Digits(1, 2, day) || !sc.Eat('/') ||
        !sc.Digits(4, 4, year))
      return std::nullopt;
  }
  // A space starts a time only when a digit follows it; otherwise it is left for the trailing
  // SkipSpaces.
  if (sc.Eat('T') || (sc.Peek() == ' ' && sc.i + 1 < text.size() && text[sc.i + 1] >= '0' &&
                      text[sc.i + 1] <= '9' && sc.Eat(' '))) {
    if (!sc.Digits(1, 2, hour) || !sc.Eat(':') || !sc.Digits(2, 2, minute)) return std::nullopt;
    if (sc.Eat(':')) {
      if (!sc.Digits(2, 2, second)) return std::nullopt;
      if (sc.Eat('.') && !ReadFraction(sc, fraction)) return std::nullopt;
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  std::int64_t offsetTicks = 0;
  if (sc.Eat('Z')) {
    kind = DateTimeKind::Utc;
  } else if (sc.Peek() == '+' || sc.Peek() == '-') {
    const bool negative = sc.Peek() == '-';
    ++sc.i;
    std::int64_t offsetHours = 0;
    std::int64_t offsetMinutes = 0;
    if (!sc.Digits(2, 2, offsetHours)) return std::nullopt;
    if (sc.Eat(':')) {
      if (!sc.Digits(2, 2, offsetMinutes)) return std::nullopt;
    } else {
      // The minutes may be missing, so +02, +0200 and +02:00 all mean two hours.
      sc.Digits(0, 2, offsetMinutes);
    }
    if (offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
    offsetTicks = offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute;
    if (negative) offsetTicks = -offsetTicks;
    // The offset is subtracted further down: 10:00+02:00 becomes 08:00, and the result is labelled
    // Local, not Utc.
    kind = DateTimeKind::Local;
  }
  sc.SkipSpaces();
  if (!sc.AtEnd()) return std::nullopt;
  // The constructor checks the ranges, so a month of 13 or a 30 February arrives as an exception
  // and becomes an empty result. The same holds when the offset pushes the time outside the
  // calendar.
  try {
    DateTime local(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                   static_cast<int>(minute), static_cast<int>(second), 0, kind);
    // The offset says how far the written time is ahead of UTC; local time here is UTC.
    return local.AddTicks(fraction - offsetTicks);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

DateTime DateTime::Parse(std::string_view text) {
  if (auto value = TryParse(text)) return *value;
  throw FormatException("\"" + std::string(text) + "\" is not a date and time");
}

// Both overloads pass the format straight to ToString, so a bad one throws FormatException here
// too.
std::string FormatValue(const TimeSpan& span, std::string_view format) { return span.ToString(format); }
std::string FormatValue(const DateTime& time, std::string_view format) { return time.ToString(format); }

}  // namespace Engine
