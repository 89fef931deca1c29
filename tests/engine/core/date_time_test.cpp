/*
 * Pins down the calendar arithmetic, binary form, text formats and parsing of DateTime and
 * TimeSpan, mostly through tables of inputs and exact results. Both types count ticks of 100 ns,
 * and many expected values rest on that unit. DateTime equality compares ticks and ignores the
 * kind, so the kind is checked separately wherever it matters. Several expectations on local times
 * also need a local zone with no offset from UTC. The tests of DateTime share a fixture that puts
 * the global clock back after each one.
 */
#include "engine/core/date_time.hpp"

#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

class DateTimeTest : public ::testing::Test {
 protected:
  // The clock is global state, so a time fixed by one test would otherwise leak into the next,
  // even when an assertion ended that test early.
  void TearDown() override { Engine::Clock::Reset(); }
};

TEST_F(DateTimeTest, ComponentsAndCalendarArithmetic) {
  const DateTime t(2024, 2, 29, 13, 45, 30, 250, DateTimeKind::Utc);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 45);
  EXPECT_EQ(t.Second(), 30);
  EXPECT_EQ(t.Millisecond(), 250);
  EXPECT_EQ(t.GetDayOfWeek(), Engine::DayOfWeek::Thursday);
  EXPECT_EQ(t.DayOfYear(), 60);
  EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), Engine::DayOfWeek::Monday);
  // A millisecond is 10,000 ticks, so the last whole millisecond of year 9999 lies 9,999 ticks
  // before the maximum.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);
  EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621355968000000000);

  // Month arithmetic clamps the day; leap years follow the Gregorian rules.
  EXPECT_EQ(t.AddYears(1), DateTime(2025, 2, 28, 13, 45, 30, 250));
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  // Thirteen months back from March 2024 is February 2023, where day 31 is clamped to 28.
  EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-13), DateTime(2023, 2, 28));
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DateTime(1900, 12, 31).DayOfYear(), 365);
  EXPECT_EQ(DateTime(2000, 12, 31).DayOfYear(), 366);
  // Step by step: March 2 01:45:30.250, March 1 13:45:30.250, 14:15:30.250, 14:15:00.250, and at
  // last 14:15:01 with no milliseconds left.
  EXPECT_EQ(t.AddDays(1.5).AddHours(-12).AddMinutes(30).AddSeconds(-30).AddMilliseconds(750),
            DateTime(2024, 3, 1, 14, 15, 1));
  EXPECT_EQ(t.AddSeconds(0.0004), t);  // fractions round to whole milliseconds
  EXPECT_EQ(t.Date(), DateTime(2024, 2, 29));
  EXPECT_EQ(t.Date().Kind(), DateTimeKind::Utc);

  // The span crosses the leap day: 1 hour to midnight, 48 hours for February 29 and March 1, then
  // 1 more hour, 50 in all.
  const TimeSpan span = DateTime(2024, 3, 2, 1) - DateTime(2024, 2, 28, 23);
  EXPECT_EQ(span, TimeSpan(2, 2, 0, 0));
  EXPECT_DOUBLE_EQ(span.TotalHours(), 50.0);
  EXPECT_EQ(DateTime(2024, 2, 28, 23) + span, DateTime(2024, 3, 2, 1));
  EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
  // Comparison ignores the kind.
  EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), DateTime(2024, 1, 1));

  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddDays(-1), std::out_of_range);
}

TEST_F(DateTimeTest, BinaryFormRoundTripsWithKindBits) {
  const DateTime utc(2023, 5, 17, 8, 30, 0, 123, DateTimeKind::Utc);
  const std::int64_t binary = utc.ToBinary();
  // The low 62 bits hold the ticks and the top two the kind, 01 for UTC. The unsigned cast keeps
  // the shift from copying the sign bit down.
  EXPECT_EQ(static_cast<std::uint64_t>(binary) >> 62, 1u);
  EXPECT_EQ(binary & 0x3FFFFFFFFFFFFFFF, utc.Ticks());
  const DateTime back = DateTime::FromBinary(binary);
  EXPECT_EQ(back, utc);
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);

  const DateTime plain(2023, 5, 17);
  EXPECT_EQ(plain.ToBinary(), plain.Ticks());
  EXPECT_EQ(DateTime::FromBinary(plain.ToBinary()).Kind(), DateTimeKind::Unspecified);

  const DateTime local = utc.ToLocalTime();
  EXPECT_LT(local.ToBinary(), 0);  // the top bit marks local time
  EXPECT_EQ(DateTime::FromBinary(local.ToBinary()).Kind(), DateTimeKind::Local);
  // Equality looks at ticks alone, so this holds where local time and UTC show the same clock
  // time.
  EXPECT_EQ(DateTime::FromBinary(local.ToBinary()), utc);

  // 2020-01-01T00:00:00Z: 637134336000000000 ticks with the UTC bit.
  EXPECT_EQ(DateTime(2020, 1, 1).Ticks(), 637134336000000000);
  // The ticks above plus 2^62, the UTC bit.
  EXPECT_EQ(DateTime(2020, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToBinary(), 5248820354427387904);
  // All 62 tick bits set is about 4.6e18, past MaxTicks at about 3.2e18. TryFromBinary answers
  // with an empty optional, FromBinary with an exception, here with the UTC bit set as well.
  EXPECT_FALSE(DateTime::TryFromBinary(0x3FFFFFFFFFFFFFFF).has_value());
  EXPECT_THROW(DateTime::FromBinary(0x7FFFFFFFFFFFFFFF), std::invalid_argument);
}

TEST_F(DateTimeTest, TextFormsAndParsing) {
  const DateTime t(2024, 3, 5, 7, 8, 9, 45, DateTimeKind::Utc);
  struct Case {
    const char* format;
    const char* want;
  };
  // Repeated letters pad with zeros, single ones do not. Lowercase f keeps trailing zeros and
  // uppercase F drops them; quotes and a backslash make literal text. An empty format gives the
  // month-first general form.
  const Case cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
      {"yyyy-MM-dd", "2024-03-05"},
      {"o", "2024-03-05T07:08:09.0450000Z"},
      {"yyyy-MM-dd HH:mm:sszzz", "2024-03-05 07:08:09+00:00"},
      {"d/M/yy h:m:s tt", "5/3/24 7:8:9 AM"},
      {"dddd ddd MMMM MMM", "Tuesday Tue March Mar"},
      {"HH:mm:ss.fff FFFF", "07:08:09.045 045"},
      {"ss.FFF", "09.045"},
      {"'at' HH\\h", "at 07h"},
      {"s", "2024-03-05T07:08:09"},
      {"", "03/05/2024 07:08:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.ToString(c.format), c.want) << c.format;
  EXPECT_EQ(DateTime(2024, 3, 5).ToString("o"), "2024-03-05T00:00:00.0000000");
  // With no milliseconds, FFF prints nothing and takes the dot before it away too.
  EXPECT_EQ(DateTime(2024, 3, 5, 14, 0, 5).ToString("ss.FFF h tt"), "05 2 PM");
  EXPECT_EQ(Engine::Format("{0:HH:mm} on {0:yyyy-MM-dd}", t), "07:08 on 2024-03-05");
  EXPECT_THROW(t.ToString("q"), Engine::FormatException);
  // Seven fraction digits reach down to a single tick, so an eighth is refused.
  EXPECT_THROW(t.ToString("ffffffff"), Engine::FormatException);

  // Round trip through "o" keeps ticks and kind.
  for (const DateTime& value : {t, t.ToLocalTime(), DateTime(t.Ticks() + 1234567), DateTime::MaxValue()}) {
    // The value made from ticks adds 0.1234567 s, so digits below a millisecond have to survive
    // the trip too.
    const DateTime back = DateTime::Parse(value.ToString("o"));
    EXPECT_EQ(back.Ticks(), value.Ticks()) << value.ToString("o");
    EXPECT_EQ(back.Kind(), value.Kind()) << value.ToString("o");
  }
  struct ParseCase {
    const char* text;
    DateTime want;
    DateTimeKind kind;
  };
  // An offset in the text is subtracted and the result marked Local: 07:08:09+02:00 becomes
  // 05:08:09, and 23:30-01:00 becomes 00:30 on the next day. Outer spaces and missing seconds are
  // accepted.
  const ParseCase parsed[] = {
      {"2024-03-05 07:08:09", DateTime(2024, 3, 5, 7, 8, 9), DateTimeKind::Unspecified},
      {"2024-03-05", DateTime(2024, 3, 5), DateTimeKind::Unspecified},
      {" 2024-03-05T07:08Z ", DateTime(2024, 3, 5, 7, 8, 0), DateTimeKind::Utc},
      {"2024-03-05 07:08:09+02:00", DateTime(2024, 3, 5, 5, 8, 9), DateTimeKind::Local},
      {"2024-03-05T23:30:00-01:00", DateTime(2024, 3, 6, 0, 30, 0), DateTimeKind::Local},
      {"03/05/2024 07:08:09", DateTime(2024, 3, 5, 7, 8, 9), DateTimeKind::Unspecified},
  };
  for (const auto& p : parsed) {
    const auto value = DateTime::TryParse(p.text);
    // Must be an ASSERT, as the next lines dereference the optional.
    ASSERT_TRUE(value.has_value()) << p.text;
    EXPECT_EQ(*value, p.want) << p.text;
    EXPECT_EQ(value->Kind(), p.kind) << p.text;
  }
  for (const char* bad : {"", "2024-02-30", "2024-03-05 25:00:00", "2024-03-05T07:08:09.12345678",
                          "yesterday", "2024-03-05 07:08:09 extra", "2024-03-05T07:60"}) {
    EXPECT_FALSE(DateTime::TryParse(bad).has_value()) << bad;
  }
  EXPECT_THROW(DateTime::Parse("nope"), Engine::FormatException);
}

TEST_F(DateTimeTest, ClockDrivesNowAndCanBeAdvanced) {
  // The value passed in has no kind; UtcNow still reports Utc.
  Engine::Clock::SetUtcNow(DateTime(2024, 6, 1, 23, 59, 0));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 6, 1, 23, 59, 0));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  // 23:59 plus two minutes crosses midnight, so Today has to move on to June 2.
  Engine::Clock::Advance(TimeSpan::FromMinutes(2));
  EXPECT_EQ(DateTime::Today(), DateTime(2024, 6, 2));
  // Reset here, ahead of TearDown, so that the running clock itself can be checked.
  Engine::Clock::Reset();
  EXPECT_FALSE(Engine::Clock::IsFixed());
  EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

TEST(TimeSpanTest, ConstructionComponentsAndTotals) {
  const TimeSpan span = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) +
                        TimeSpan::FromSeconds(4) + TimeSpan::FromMilliseconds(5);
  EXPECT_EQ(span, TimeSpan(1, 2, 3, 4, 5));
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(span.Milliseconds(), 5);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.005);
  const TimeSpan negative = -span;
  // Each component of a negative span carries the sign, not just the largest.
  EXPECT_EQ(negative.Days(), -1);
  EXPECT_EQ(negative.Hours(), -2);
  EXPECT_EQ(negative.Duration(), span);
  EXPECT_EQ(TimeSpan::FromSeconds(1.2345), TimeSpan::FromMilliseconds(1235));  // to the millisecond
  // Halves round away from zero: -1.5 ms becomes -2, as 1234.5 ms became 1235 above.
  EXPECT_EQ(TimeSpan::FromSeconds(-0.0015), TimeSpan::FromMilliseconds(-2));
  EXPECT_EQ(TimeSpan::FromTicks(7).Ticks(), 7);
  EXPECT_THROW(TimeSpan::FromDays(1e10), std::overflow_error);
  // The minimum's magnitude is one tick more than the maximum, so negating it cannot fit.
  EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
  EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
}

TEST(TimeSpanTest, ConstantTextBothWaysAndCustomFormats) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // One constructor argument means ticks, three mean hours, minutes and seconds, five run from
  // days to milliseconds. Days and fraction are left out when zero, and a fraction has seven
  // digits. The MinValue row makes the parser accept a magnitude that does not fit as a positive
  // span.
  const Case cases[] = {
      {TimeSpan(0), "00:00:00"},
      {TimeSpan(1, 2, 3), "01:02:03"},
      {TimeSpan(3, 4, 5, 6, 0), "3.04:05:06"},
      {TimeSpan(1, 0, 0, 0, 500), "1.00:00:00.5000000"},
      {-TimeSpan(3, 4, 5, 6, 7), "-3.04:05:06.0070000"},
      {TimeSpan(1), "00:00:00.0000001"},
      {TimeSpan::MaxValue(), "10675199.02:48:05.4775807"},
      {TimeSpan::MinValue(), "-10675199.02:48:05.4775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.span.ToString(), c.text);
    EXPECT_EQ(c.span.ToString("c"), c.text);
    const auto back = TimeSpan::TryParse(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.span) << c.text;
  }
  // A bare number is days, two parts are hours and minutes, and four parts start with days. The
  // fraction .5 is 500 ms.
  EXPECT_EQ(TimeSpan::Parse("5"), TimeSpan::FromDays(5));
  EXPECT_EQ(TimeSpan::Parse(" 1:2 "), TimeSpan(1, 2, 0));
  EXPECT_EQ(TimeSpan::Parse("1:02:03:04.5"), TimeSpan(1, 2, 3, 4, 500));
  // Hours stop at 23 and minutes and seconds at 59, so "24:00:00" does not roll over into a day.
  // 10675200 days is one past the largest whole-day count.
  for (const char* bad : {"", "24:00:00", "00:60:00", "00:00:60", "1.2", "abc", "01:02:03.12345678", "1:2:3:4:5",
                          "1.02:03:04:05", "10675200.00:00:00", "-"}) {
    EXPECT_FALSE(TimeSpan::TryParse(bad).has_value()) << bad;
  }
  EXPECT_THROW(TimeSpan::Parse("x"), Engine::FormatException);

  const TimeSpan t(0, 1, 2, 3, 40);
  EXPECT_EQ(t.ToString("hh\\:mm\\:ss"), "01:02:03");
  EXPECT_EQ(t.ToString("mm\\:ss"), "02:03");
  // The percent sign marks a lone letter as a custom format rather than a standard one.
  EXPECT_EQ(t.ToString("%m"), "2");
  EXPECT_EQ(t.ToString("d'd 'h'h'"), "0d 1h");
  EXPECT_EQ(t.ToString("ss\\.fff' 'FF"), "03.040 04");
  // "g" drops zero days, the hour's padding and trailing zeros of the fraction; "G" writes the
  // days and all seven digits.
  EXPECT_EQ(t.ToString("g"), "1:02:03.04");
  EXPECT_EQ(t.ToString("G"), "0:01:02:03.0400000");
  EXPECT_EQ((-t).ToString("mm\\:ss"), "02:03");  // custom formats carry no sign
  EXPECT_EQ(Engine::Format("{0:c}|{0:mm\\:ss}|{0}", t), "01:02:03.0400000|02:03|01:02:03.0400000");
  // Unlike in DateTime formats, a colon or space must be escaped or quoted here. Overlong runs of
  // a letter, unknown letters and an unclosed quote are refused too.
  for (const char* bad : {"mm:ss", "mm ss", "hhh", "x", "fffffffff", "'open"}) {
    EXPECT_THROW(t.ToString(bad), Engine::FormatException) << bad;
  }
}

}  // namespace
