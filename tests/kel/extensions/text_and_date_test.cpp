/*
 * Runs the colour, date-time and string helpers over small tables of inputs and compares the
 * results exactly, streaming the input into the failure message so that a bad row can be found.
 * Two pieces of engine-wide state steer the results: the clock, which supplies the fallback for
 * unreadable date text, and the device culture, which decides some letter casings. A test that
 * depends on either one sets it before calling the helper, and the fixture puts the clock back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/date_time.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/extensions/color_extension.hpp"
#include "kel/extensions/date_time_extension.hpp"
#include "kel/extensions/string_extensions.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::DayOfWeek;
using Engine::TimeSpan;
using Kel::Extensions::ColorExtension;
using Kel::Extensions::DateTimeExtension;
using Kel::Extensions::StringExtensions;

class TextExtensionTest : public TestSupport::KelTest {
 protected:
  // Undoes the pinned clock of the binary date-time test, so that a fixed "now" does not leak into
  // later tests. The base class cleans up last.
  void TearDown() override {
    Engine::Clock::Reset();
    KelTest::TearDown();
  }
  // Changes the culture on a copy of the device facts and sets the whole copy back, so the other
  // facts keep their values.
  static void SetCulture(const char* culture) {
    auto facts = Engine::Application::Device();
    facts.cultureName = culture;
    Engine::Application::SetDevice(facts);
  }
};

TEST_F(TextExtensionTest, HexToColor) {
  struct Case {
    const char* hex;
    Engine::Color expected;
  };
  // Leading hashes are skipped, even two of them, and digits are read in pairs: FF, 80, 00 give
  // 255, 128, 0. A missing fourth pair means alpha 255, and text after the eighth digit is
  // ignored, so "EXTRA" does no harm.
  for (const auto& c : {Case{"#FF8000", {255, 128, 0, 255}}, {"FF800080", {255, 128, 0, 128}},
                        {"##ff8000", {255, 128, 0, 255}}, {"00000000", {0, 0, 0, 0}},
                        {"#0a0B0c0DEXTRA", {10, 11, 12, 13}}})
    EXPECT_EQ(ColorExtension::HexToColor(c.hex), c.expected) << c.hex;
  // Too few digits is a range error, not a format error. Seven characters also fail, because the
  // last one is half of an alpha pair.
  for (const char* shortHex : {"#FFF", "#FFFA", "", "#", "FF80001"})
    EXPECT_THROW(ColorExtension::HexToColor(shortHex), std::out_of_range) << shortHex;
  // Signs and blanks inside a pair are rejected, although common number parsers would accept some
  // of them. In "FF8000zz" the bad characters stand where alpha is read, so they are not ignored
  // as a tail.
  for (const char* bad : {"GG8000", "FF 000", "FF80-0", "+F8000", "FF8000zz"})
    EXPECT_THROW(ColorExtension::HexToColor(bad), Engine::FormatException) << bad;
  // Half intensity is 0.5 * 255 = 127.5, which must round up to 128, or 80 in hex, rather than be
  // cut to 7F.
  EXPECT_EQ(ColorExtension::GetHexRGB(Engine::Color(1, 0.5f, 0, 1)), "FF8000");
  EXPECT_EQ(ColorExtension::GetHexRGBA(Engine::Color(1, 0.5f, 0, 0)), "FF800000");

  auto holder = Engine::SceneObject::Create("tinted");
  auto renderer = holder->AddComponent<Engine::SpriteRenderer>();
  renderer->SetColor(Engine::Color(0.1f, 0.2f, 0.3f, 1));
  // The red, green and blue parts must survive the alpha change, for a renderer here and for a UI
  // image below.
  ColorExtension::SetAlpha(*renderer, 0.25f);
  EXPECT_EQ(renderer->GetColor(), Engine::Color(0.1f, 0.2f, 0.3f, 0.25f));
  auto image = Engine::SceneObject::CreateUI("image")->AddComponent<Engine::Image>();
  image->color = Engine::Color(0.4f, 0.5f, 0.6f, 1);
  ColorExtension::SetAlpha(*image, 0.5f);
  EXPECT_EQ(image->color, Engine::Color(0.4f, 0.5f, 0.6f, 0.5f));
}

TEST_F(TextExtensionTest, DateTimeTexts) {
  const DateTime t(2024, 3, 5, 14, 7, 9, 0, DateTimeKind::Utc);
  EXPECT_EQ(DateTimeExtension::ToISO8601(t), "2024-03-05 14:07:09+00:00");

  struct Span {
    TimeSpan span;
    const char* text;
  };
  // Parts that are zero are left out, which is why the first text has no minutes, and each printed
  // part ends in a blank. Spans under a second fall back to "0 seconds". A negative span carries
  // the sign on each part, and the smallest span must work too, although it cannot be negated
  // without overflow.
  for (const auto& c : {Span{TimeSpan(1, 2, 0, 5), "1d 2h 5s "}, {TimeSpan(0, 0, 45), "45s "},
                        {TimeSpan::FromMilliseconds(800), "0 seconds"}, {TimeSpan(-1, -3, 0, 0), "-1d -3h "},
                        {TimeSpan(0, 10, 0), "10m "}, {TimeSpan::MinValue(), "-10675199d -2h -48m -5s "}})
    EXPECT_EQ(DateTimeExtension::ToReadableString(c.span), c.text) << c.text;

  const DateTime sunday(2024, 3, 10, 15, 0, 0);  // a Sunday
  ASSERT_EQ(sunday.GetDayOfWeek(), DayOfWeek::Sunday);
  // With weeks starting on Monday, a Sunday is the last day and not the first: the result goes
  // back six days, from 10 to 4 March, and drops the time.
  EXPECT_EQ(DateTimeExtension::StartOfWeek(sunday, DayOfWeek::Monday), DateTime(2024, 3, 4));
  EXPECT_EQ(DateTimeExtension::StartOfWeek(sunday, DayOfWeek::Sunday), DateTime(2024, 3, 10));
  EXPECT_EQ(DateTimeExtension::StartOfWeek(DateTime(2024, 3, 6, 23, 59, 59), DayOfWeek::Wednesday),
            DateTime(2024, 3, 6));
}

TEST_F(TextExtensionTest, BinaryDateTimeRoundTrips) {
  const DateTime now(2030, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc);
  // Unreadable text yields the current time, so the clock is pinned to make that result
  // comparable.
  Engine::Clock::SetUtcNow(now);
  // Covers a leap day with milliseconds, all three kinds and both ends of the calendar.
  const DateTime samples[] = {DateTime(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Utc),
                              DateTime(2001, 1, 1, 0, 0, 0, 0, DateTimeKind::Unspecified),
                              DateTime(1999, 12, 31, 12, 0, 0, 0, DateTimeKind::Local), DateTime::MinValue(),
                              DateTime(DateTime::MaxTicks, DateTimeKind::Utc)};
  for (const auto& t : samples) {
    const std::string text = DateTimeExtension::ToUniversalBinaryString(t);
    const DateTime back = StringExtensions::ToBinaryUniversalDateTime(text);
    EXPECT_EQ(back.Ticks(), t.ToUniversalTime().Ticks()) << text;
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc) << text;
    // Kind bits 01 over the ticks.
    EXPECT_EQ(std::stoll(text), static_cast<long long>(t.ToUniversalTime().Ticks() | (1LL << 62))) << text;
  }
  for (const char* junk : {"", "abc", "12x", "99999999999999999999", " "})
    EXPECT_EQ(StringExtensions::ToBinaryUniversalDateTime(junk), now) << junk;
  // Text that is not a number falls back silently. The warning is kept for a number that parses
  // but holds impossible ticks, as the next check shows.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Warning), 0u);
  // A number whose tick bits exceed the calendar is not a date-time.
  EXPECT_EQ(StringExtensions::ToBinaryUniversalDateTime(Engine::ToString(static_cast<std::int64_t>((std::int64_t{1} << 62) | (DateTime::MaxTicks + 1)))), now);
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Warning), 1u);
}

TEST_F(TextExtensionTest, Casing) {
  EXPECT_TRUE(StringExtensions::IsNotNullOrEmpty("x"));
  EXPECT_FALSE(StringExtensions::IsNotNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(StringExtensions::IsNotEmpty(std::string()));

  struct Case {
    const char* input;
    const char* title;
  };
  // A letter after a hyphen starts a new word, but one after an apostrophe does not. Blanks keep
  // their count, and accented and Cyrillic letters change case as well.
  for (const auto& c : {Case{"hELLO wORLD", "Hello World"}, {"o'neil-smith", "O'neil-Smith"},
                        {"ÉCOLE élève", "École Élève"}, {"привет МИР", "Привет Мир"}, {"", ""},
                        {"  two  blanks", "  Two  Blanks"}, {"tiếng việt", "Tiếng Việt"}})
    EXPECT_EQ(StringExtensions::ToTitleCase(c.input), c.title) << c.input;

  // Letters are mapped one by one: ß stays because its upper case would need two letters, and the
  // last Σ becomes σ, not the word-final ς.
  EXPECT_EQ(StringExtensions::ToUpper("straße ÿ ß", true), "STRAßE Ÿ ß");
  EXPECT_EQ(StringExtensions::ToLower("ĞÜŞ ΣΑΣ", true), "ğüş σασ");
  // Turkish pairs i with İ and ı with I. Passing false follows the device culture, while true
  // ignores it and gives a plain I.
  SetCulture("tr-TR");
  EXPECT_EQ(StringExtensions::ToUpper("istanbul", false), "İSTANBUL");
  EXPECT_EQ(StringExtensions::ToUpper("istanbul", true), "ISTANBUL");
  EXPECT_EQ(StringExtensions::ToLower("IĞDIR", false), "ığdır");
  // The literals below are split because a hex escape would otherwise swallow the following b as
  // another digit.
  SetCulture("en-US");
  // Broken UTF-8 passes through untouched.
  EXPECT_EQ(StringExtensions::ToUpper("a\xFF" "b\xC3", true), "A\xFF" "B\xC3");
}

TEST_F(TextExtensionTest, RemoveBetweenMatchesFromTheRight) {
  struct Case {
    const char* source;
    const char* start;
    const char* end;
    const char* expected;
  };
  // The tags stay and the text between them goes. In "|a|b|c|" the last two bars pair up first and
  // remove c, then the first two remove a. The b survives because a bar serves one pair at most.
  // An empty end tag matches at the end of the text, so "a[bc" loses "bc".
  const Case cases[] = {
      {"a[xx]b[y]c", "[", "]", "a[]b[]c"},
      {"[a[b]", "[", "]", "[a[]"},            // the start nearest the end tag wins
      {"a[x\ny]b", "[", "]", "a[x\ny]b"},      // no match across a line break
      {"a[x\n[y]b[", "[", "]", "a[x\n[]b["},
      {"|a|b|c|", "|", "|", "||b||"},
      {"<b>bold</b> and <b>more</b>", "<b>", "</b>", "<b></b> and <b></b>"},
      {"(.*)x(.*)", "(", ")", "()x()"},        // tags are plain text, not patterns
      {"a]]]]b", "[", "]", "a]]]]b"},
      {"a[bc", "[", "", "a["},
      {"a]b", "", "]", "a]b"},
      {"", "[", "]", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringExtensions::RemoveBetween(c.source, c.start, c.end), c.expected) << c.source;

  // Long texts without any start tag stay fast: one pass per line.
  std::string many(200000, ']');
  // The match on the second line shows that the scan gets past the 200,000 end tags and still
  // edits what follows.
  many += "\n[x]";
  EXPECT_EQ(StringExtensions::RemoveBetween(many, "[", "]"), std::string(200000, ']') + "\n[]");
}

}  // namespace
