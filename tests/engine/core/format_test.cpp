/*
 * Pins down the text produced by the engine's formatting functions and the inputs they reject.
 * Format fills numbered placeholders in a text, while ToString applies one number format to one
 * value; both report a bad format as FormatException. Most tests are tables whose rows are
 * formatted while the array is built and compared in a loop afterwards. An exception from one row
 * would therefore end its test before any comparison, so inputs meant to fail have their own throw
 * checks.
 */
#include "engine/core/format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Offers only a ToString() without a format parameter, so the format part of a placeholder has no
// effect on it, as the `{0:ignored}` row shows.
struct Point {
  int x = 0;
  int y = 0;
  std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

}  // namespace

namespace Geo {
struct Money {
  long cents = 0;
};
// Sits in Money's own namespace, where argument-dependent lookup finds it. Any format other than
// "short", including none, gives the USD prefix. The integer division drops the cents: 1234 / 100
// prints as 12.
std::string FormatValue(const Money& m, std::string_view format) {
  return (format == "short" ? "$" : "USD ") + std::to_string(m.cents / 100);
}
}  // namespace Geo

namespace {

TEST(FormatTest, PlaceholdersAlignmentEscapesAndArgumentKinds) {
  struct Case {
    std::string got;
    const char* want;
  };
  const std::string owned = "own";
  // The format is applied before the alignment: 7 with `{0, -4 :00}` first becomes "07", then is
  // padded on the right to four characters. A positive width pads on the left, and text longer
  // than the width stays whole. An int8_t prints as a number, not as a character, and a null C
  // string prints as nothing.
  const Case cases[] = {
      {Engine::Format("plain"), "plain"},
      {Engine::Format("{0}-{1}-{0}", 1, "b"), "1-b-1"},
      {Engine::Format("{{{0}}}", 7), "{7}"},
      {Engine::Format("}}{{"), "}{"},
      {Engine::Format("[{0,5}]", 42), "[   42]"},
      {Engine::Format("[{0,-5}]", 42), "[42   ]"},
      {Engine::Format("[{0, -4 :00}]", 7), "[07  ]"},
      {Engine::Format("[{0,2}]", "long"), "[long]"},
      {Engine::Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]"},  // width counts characters
      {Engine::Format("{0} {1}", true, false), "True False"},
      {Engine::Format("{0}{1}{2}", owned, std::string_view("sv"), 'c'), "ownsvc"},
      {Engine::Format("{0}", static_cast<const char*>(nullptr)), ""},
      {Engine::Format("{0} {1} {2}", std::int8_t{-8}, std::uint16_t{65535}, std::int64_t{-1} << 40),
       "-8 65535 -1099511627776"},
      {Engine::Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {Engine::Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Engine::Format("{0} {1}", 0.1, 0.1f), "0.1 0.1"},
      {Engine::Format("{0}", Point{1, 2}), "(1, 2)"},
      {Engine::Format("{0:ignored}", Point{3, 4}), "(3, 4)"},
      {Engine::Format("{0} {0:short}", Geo::Money{1234}), "USD 12 $12"},
      {Engine::Format("{0:%d}", 5), "%d"},  // data text is never a printf format
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatTest, BadPlaceholdersThrowWithAClearMessage) {
  // One argument is supplied to each text, so `{1}` fails on its index although its syntax is
  // right. Others break the syntax: unclosed or stray braces, an index that is not a number, or an
  // alignment without digits.
  const char* bad[] = {"{0",  "{",     "}",    "a } b", "{x}",  "{1}",       "{0,}",       "{0,-}",
                       "{0:", "{0 x}", "{-1}", "{0:{}", "{0,5", "{1000000}", "{0,1000000}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Engine::Format(text, 1), Engine::FormatException);
  }
  // Catches by hand because the message is checked too: it must carry both the offending index and
  // the whole format text. Two arguments allow indexes 0 and 1, so 2 is the first one out of
  // range.
  try {
    Engine::Format("value {2}", 1, 2);
    FAIL();
  } catch (const Engine::FormatException& e) {
    EXPECT_NE(std::string(e.what()).find("argument index 2"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("value {2}"), std::string::npos) << e.what();
  }
  // A well-formed placeholder can still fail on its number format: an unknown letter, D or X on a
  // floating-point value, or a pattern with more than three sections.
  EXPECT_THROW(Engine::Format("{0:Q}", 1), Engine::FormatException);
  EXPECT_THROW(Engine::Format("{0:D2}", 1.5), Engine::FormatException);
  EXPECT_THROW(Engine::Format("{0:X}", 1.5f), Engine::FormatException);
  EXPECT_THROW(Engine::Format("{0:0;0;0;0}", 1), Engine::FormatException);
}

// A short text from data must not build a huge string: precision, alignment and the result size
// are bounded, with a format error beyond.
TEST(FormatTest, SizesAreBounded) {
  // One digit, the point and 99 decimals make 101 characters.
  EXPECT_EQ(Engine::Format("{0:F99}", 1).size(), 101u);
  EXPECT_EQ(Engine::Format("{0,10000}", 1).size(), 10'000u);
  // "1." plus 99 decimals plus "E+000" is 2 + 99 + 5 = 106.
  EXPECT_EQ(Engine::ToString(1.0, "E99").size(), 106u);
  // Apart from the huge precision, each entry is one past a limit: 99 for precision, 10,000 for
  // width in either direction.
  const char* tooLarge[] = {"{0:F100}", "{0:F999999999}", "{0:N100}",  "{0:D100}",
                            "{0:X100}", "{0,10001}",      "{0,-10001}"};
  for (const char* text : tooLarge) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Engine::Format(text, 1), Engine::FormatException);
  }
  EXPECT_THROW(Engine::ToString(1.0, "F999999999"), Engine::FormatException);
  std::string many;
  // Each width is allowed by itself, but 400 times 9,999 is 3,999,600 characters, so it is the
  // limit on the whole result that must stop this.
  for (int i = 0; i < 400; ++i) many += "{0,9999}";
  EXPECT_THROW(Engine::Format(many, 1), Engine::FormatException);
  // A result of exactly the maximum size is accepted; the added exclamation mark makes it one too
  // long.
  const std::string big(Engine::kMaxFormatResult, 'x');
  EXPECT_EQ(Engine::Format("{0}", big).size(), big.size());
  EXPECT_THROW(Engine::Format("{0}!", big), Engine::FormatException);
}

TEST(FormatTest, StandardNumberFormats) {
  struct Case {
    std::string got;
    const char* want;
  };
  // Rounding comes before grouping: 999.996 with N2 rounds up to 1000.00 and only then gets its
  // comma. X shows a negative number in the width of its own type, so an int16_t of -2 gives four
  // digits and an int64_t of -1 gives sixteen. The currency row splits its literal because the hex
  // escape would otherwise swallow the digit 1 that follows.
  const Case cases[] = {
      {Engine::ToString(1234.5678, "N"), "1,234.57"},
      {Engine::ToString(1234.5678, "N0"), "1,235"},
      {Engine::ToString(-1234567.891, "N2"), "-1,234,567.89"},
      {Engine::ToString(999.996, "N2"), "1,000.00"},
      {Engine::ToString(1234567, "N0"), "1,234,567"},
      {Engine::ToString(12, "N1"), "12.0"},
      {Engine::ToString(2.5, "F0"), "3"},  // exact tie: away from zero
      {Engine::ToString(-2.5, "F0"), "-3"},
      {Engine::ToString(0.125, "F2"), "0.13"},   // exact binary tie
      {Engine::ToString(1.005, "F2"), "1.00"},   // 1.005 is really 1.00499999...
      {Engine::ToString(-0.001, "F2"), "0.00"},  // no sign when only zeros show
      {Engine::ToString(3.14159, "F"), "3.14"},
      {Engine::ToString(0.1f, "F10"), "0.1000000015"},  // a float prints its own exact value
      {Engine::ToString(7, "F3"), "7.000"},
      {Engine::ToString(42, "D5"), "00042"},
      {Engine::ToString(-42, "D5"), "-00042"},
      {Engine::ToString(-42, "D"), "-42"},
      {Engine::ToString(0.125, "P"), "12.50 %"},
      {Engine::ToString(0.5f, "p0"), "50 %"},
      {Engine::ToString(1, "P1"), "100.0 %"},
      {Engine::ToString(255, "X"), "FF"},
      {Engine::ToString(255, "x4"), "00ff"},
      {Engine::ToString(-1, "X"), "FFFFFFFF"},
      {Engine::Format("{0:X}", std::int16_t{-2}), "FFFE"},
      {Engine::ToString(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF"},
      {Engine::ToString(1234.5678, "E"), "1.234568E+003"},
      {Engine::ToString(-0.00012, "e2"), "-1.20e-004"},
      {Engine::ToString(0.0, "E1"), "0.0E+000"},
      {Engine::ToString(1234.5678, "G"), "1234.5678"},
      {Engine::ToString(1234.5678, "G3"), "1.23E+03"},
      {Engine::ToString(0.000012345, "G"), "1.2345E-05"},
      {Engine::ToString(12345, "G3"), "1.23E+04"},
      {Engine::ToString(0.1 + 0.2, "R"), "0.30000000000000004"},
      {Engine::ToString(1.5, "C"),
       "\xC2\xA4"
       "1.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatTest, CustomNumberPatterns) {
  struct Case {
    std::string got;
    const char* want;
  };
  // The section is chosen by the rounded value: 0.001 under "0.0" shows only zeros, so the third
  // section is used. The negative section supplies its own marks, so -5 becomes "(5)" without a
  // minus. A `0` forces a digit while `#` drops it, which is why zero under "#" is empty. A
  // percent sign multiplies by 100 first: 0.256 becomes 25.6 and rounds to 26%.
  const Case cases[] = {
      {Engine::ToString(7, "00"), "07"},
      {Engine::ToString(123, "00"), "123"},
      {Engine::ToString(-7, "00"), "-07"},
      {Engine::ToString(2.5, "0"), "3"},
      {Engine::ToString(-2.5f, "0"), "-3"},
      {Engine::ToString(-0.4, "0"), "0"},
      {Engine::ToString(3.14159, "0.0"), "3.1"},
      {Engine::ToString(1.005, "0.00"), "1.01"},  // seen through 15 digits: 1.00500000000000
      {Engine::ToString(0.5, "0.00"), "0.50"},
      {Engine::ToString(1.5, "#"), "2"},
      {Engine::ToString(0, "#"), ""},
      {Engine::ToString(0.5, "#.##"), ".5"},
      {Engine::ToString(12.345, "#.##"), "12.35"},
      {Engine::ToString(12.0, "#.##"), "12"},
      {Engine::ToString(1234567.891, "#,##0"), "1,234,568"},
      {Engine::ToString(12, "#,##0"), "12"},
      {Engine::ToString(1234567.891, "#,##0.00"), "1,234,567.89"},
      {Engine::ToString(1234567, "#,#"), "1,234,567"},
      {Engine::ToString(1234567, "0,,"), "1"},  // scaling commas divide by 1000 each
      {Engine::ToString(0.256, "0%"), "26%"},
      {Engine::ToString(42, "'#'0 pts"), "#42 pts"},
      {Engine::ToString(42, "\\#0"), "#42"},
      {Engine::ToString(5, "0;(0);zero"), "5"},
      {Engine::ToString(-5, "0;(0);zero"), "(5)"},
      {Engine::ToString(0.001, "0.0;(0.0);zero"), "zero"},
      {Engine::ToString(123456789.123, "0.###"), "123456789.123"},
      {Engine::ToString(0.1, "0.###################"), "0.1"},
      {Engine::ToString(12.5, "0." + std::string(339, '#')), "12.5"},
      {Engine::ToString(3.0, "0." + std::string(339, '#')), "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The formats the game's texts use: "{0:00}", "{0:0}", "{0:0.00}" over i * 0.1f, "{0:p}".
TEST(FormatTest, GameFormats) {
  EXPECT_EQ(Engine::Format("{0:00}:{1:00}", 3, 7), "03:07");
  EXPECT_EQ(Engine::Format("{0:0}d {1:0}h ", -1, -3), "-1d -3h ");
  EXPECT_EQ(Engine::Format("{0:p}", 0.15f), "15.00 %");
  EXPECT_EQ(Engine::Format("{0:0}", 12.0f), "12");
  for (int i : {0, 1, 3, 7, 125, 333, 999, 1000}) {
    const float value = static_cast<float>(i) * 0.1f;
    // Built from integers so that the expected text carries no float error: 125 gives "12", ".",
    // "5" and "0", which is "12.50".
    const std::string want = std::to_string(i / 10) + "." + std::to_string(i % 10) + "0";
    EXPECT_EQ(Engine::Format("{0:0.00}", value), want) << i;
  }
}

TEST(FormatTest, ShortestRoundTripText) {
  struct Case {
    std::string got;
    const char* want;
  };
  // Plain digits give way to an exponent at both ends of the range: 1e14 and 0.0001 stay plain,
  // 1e15 and 0.00001 do not. A float switches earlier, as 1234567 is plain but 16777216 is not.
  // Negative zero keeps its sign here, unlike under F2, and infinity ignores its N2 format.
  const Case cases[] = {
      {Engine::ToString(0.1), "0.1"},
      {Engine::ToString(1.0), "1"},
      {Engine::ToString(-0.0), "-0"},
      {Engine::ToString(1e20), "1E+20"},
      {Engine::ToString(1e15), "1E+15"},
      {Engine::ToString(1e14), "100000000000000"},
      {Engine::ToString(0.0001), "0.0001"},
      {Engine::ToString(0.00001), "1E-05"},
      {Engine::ToString(123456789012345680.0), "1.2345678901234568E+17"},
      {Engine::ToString(0.3f), "0.3"},
      {Engine::ToString(16777216.0f), "1.6777216E+07"},
      {Engine::ToString(1234567.0f), "1234567"},
      {Engine::ToString(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {Engine::ToString(-std::numeric_limits<float>::infinity(), "N2"), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
