/*
 * Feeds cell text to the two converters and checks the typed values that come back, then checks
 * the reverse step that turns JSON values into cell text. Results arrive in a std::any, where an
 * empty one means no value, and the converters differ mainly in when they return that instead of a
 * default. The helpers unwrap the result, so most checks compare plain values.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kel/sheet/rsd_converter.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace Kel::Sheet;
using SheetTests::Tint;

class RSDConverterTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    SheetTests::RegisterSheetTestTypes();
  }
  // Returns the raw std::any so that a test can tell no value from a value that happens to be
  // zero, false or the first enumerator.
  template <class T>
  std::any Aot(std::string_view text) {
    return aot_.Convert(text, RSDType::Of<T>());
  }
  // An any_cast on an empty std::any throws, so a missing value is recorded as a failure and
  // replaced by T{}; the remaining checks still run.
  template <class T>
  T AotValue(std::string_view text) {
    std::any v = Aot<T>(text);
    EXPECT_TRUE(v.has_value()) << "'" << text << "' gave none";
    return v.has_value() ? std::any_cast<T>(v) : T{};
  }
  template <class T>
  T DefaultValue(std::string_view text) {
    std::any v = default_.Convert(text, RSDType::Of<T>());
    EXPECT_TRUE(v.has_value()) << "'" << text << "' gave none";
    return v.has_value() ? std::any_cast<T>(v) : T{};
  }
  RSDConverterAOT aot_;
  RSDConverterDefault default_;
};

// A type that neither converter can handle, used to reach their fallback paths.
struct Other {
  int x = 0;
};

TEST_F(RSDConverterTest, EmptyTextIsNoneForEveryTypeInTheGamesConverter) {
  EXPECT_FALSE(Aot<std::string>("").has_value());
  EXPECT_FALSE(Aot<int>("").has_value());
  EXPECT_FALSE(Aot<bool>("").has_value());
  EXPECT_FALSE(Aot<double>("").has_value());
  EXPECT_FALSE(Aot<Tint>("").has_value());
  EXPECT_FALSE(Aot<std::vector<int>>("").has_value());
}

TEST_F(RSDConverterTest, ScalarTable) {
  EXPECT_EQ(AotValue<std::string>(" keep  spaces "), " keep  spaces ");
  EXPECT_EQ(AotValue<int>("abc"), 0);
  EXPECT_EQ(AotValue<int>("42"), 42);
  EXPECT_EQ(AotValue<int>(" -7 "), -7);
  EXPECT_EQ(AotValue<int>("+5"), 5);
  EXPECT_EQ(AotValue<int>("1.5"), 0);
  EXPECT_EQ(AotValue<int>("2147483648"), 0);  // out of range
  EXPECT_EQ(AotValue<std::int16_t>("32767"), 32767);
  EXPECT_EQ(AotValue<std::int16_t>("32768"), 0);
  // A negative number is out of range for an unsigned type and gives 0; it does not wrap round to
  // 65535.
  EXPECT_EQ(AotValue<std::uint16_t>("-1"), 0);
  EXPECT_EQ(AotValue<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(AotValue<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(AotValue<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(AotValue<std::uint64_t>("18446744073709551616"), 0u);
  EXPECT_TRUE(AotValue<bool>("true"));
  EXPECT_TRUE(AotValue<bool>("TRUE"));
  EXPECT_TRUE(AotValue<bool>("True"));
  EXPECT_FALSE(AotValue<bool>("yes"));
  EXPECT_FLOAT_EQ(AotValue<float>("2.5"), 2.5f);
  EXPECT_DOUBLE_EQ(AotValue<double>("-1e3"), -1000.0);
  EXPECT_DOUBLE_EQ(AotValue<double>("1,5"), 0.0);  // invariant format: the comma is no decimal point
  EXPECT_DOUBLE_EQ(AotValue<double>("nonsense"), 0.0);
}

TEST_F(RSDConverterTest, EnumsByNameIgnoringCaseOrByNumber) {
  EXPECT_EQ(AotValue<Tint>("red"), Tint::Red);
  EXPECT_EQ(AotValue<Tint>("BLUE"), Tint::Blue);
  EXPECT_EQ(AotValue<Tint>("1"), Tint::Green);
  EXPECT_FALSE(Aot<Tint>("purple").has_value());
  // A number has to belong to a declared enumerator: "1" is Green, but 7 matches none and gives no
  // value instead of an invalid Tint.
  EXPECT_FALSE(Aot<Tint>("7").has_value());
}

TEST_F(RSDConverterTest, ListsDropSpacesAndSplitAtEveryComma) {
  EXPECT_EQ(AotValue<std::vector<int>>("1, 2 ,3"), (std::vector<int>{1, 2, 3}));
  // Empty pieces are kept and get the element's default value.
  EXPECT_EQ(AotValue<std::vector<int>>("4,,x"), (std::vector<int>{4, 0, 0}));
  // Spaces go from inside an element too, so "a b" becomes "ab", whereas a scalar string keeps its
  // spaces.
  EXPECT_EQ(AotValue<std::vector<std::string>>("a b, c"), (std::vector<std::string>{"ab", "c"}));
  EXPECT_EQ(AotValue<std::vector<Tint>>("green, Blue"), (std::vector<Tint>{Tint::Green, Tint::Blue}));
}

TEST_F(RSDConverterTest, OtherTypesAreNoneInTheGamesConverterAndAWarningInTheDefault) {
  EXPECT_FALSE(Aot<Other>("x").has_value());
  // This check must come before the default converter is called, because that call logs the
  // warning.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Warning), 0u);
  EXPECT_FALSE(default_.Convert("x", RSDType::Of<Other>()).has_value());
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Warning, "[RSDConverter] ConvertValue : Failed to find converter for '"));
}

TEST_F(RSDConverterTest, DefaultConverterGivesDefaultValuesForEmptyAndUnparsableText) {
  EXPECT_EQ(DefaultValue<int>(""), 0);
  EXPECT_FALSE(DefaultValue<bool>(""));
  EXPECT_EQ(DefaultValue<Tint>(""), Tint::Red);
  EXPECT_EQ(DefaultValue<Tint>("purple"), Tint::Red);
  EXPECT_EQ(DefaultValue<Tint>("blue"), Tint::Blue);
  // Strings are the exception: empty text gives no value here, while int, bool and the enum give
  // their defaults.
  EXPECT_FALSE(default_.Convert("", RSDType::Of<std::string>()).has_value());
  EXPECT_EQ(DefaultValue<std::vector<int>>("1, 2 ,3"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DefaultValue<int>("12"), 12);
}

TEST_F(RSDConverterTest, TextFormsOfJsonValues) {
  using Engine::OrderedJson;
  EXPECT_EQ(Detail::TextForm(OrderedJson("abc")), "abc");
  // The capital T does no harm on the way back, since the bool conversion ignores case.
  EXPECT_EQ(Detail::TextForm(OrderedJson(true)), "True");
  EXPECT_EQ(Detail::TextForm(OrderedJson(-12)), "-12");
  EXPECT_EQ(Detail::TextForm(OrderedJson(0.1)), "0.1");
  // Exponents are written out in full, so 2.5e10 becomes plain digits that an integer conversion
  // could parse.
  EXPECT_EQ(Detail::TextForm(OrderedJson(2.5e10)), "25000000000");
  EXPECT_EQ(Detail::TextForm(OrderedJson(1e-7)), "0.0000001");
  EXPECT_EQ(Detail::TextForm(OrderedJson()), "");
}

}  // namespace
