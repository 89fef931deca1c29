/*
 * Tests ResourceValue, an amount kept between zero and a cap, and Stat, a base value altered by
 * modifiers and bounded by a minimum and maximum. The two meet in the gain: a StatModifier added
 * to a ResourceValue scales what Add brings in. Listeners on both are checked for when they are
 * called as well as for the value they receive.
 */
#include <climits>
#include <vector>

#include "kel/currencies/resource_value.hpp"
#include "kel/stats/stat.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Kel::Currencies::ResourceValue;
using Kel::Stats::Stat;
using Kel::Stats::StatModifier;
using Kel::Stats::StatModType;

class ResourceValueTest : public TestSupport::KelTest {};

TEST_F(ResourceValueTest, AmountsStayWithinZeroAndCap) {
  ResourceValue value(10.0f);
  std::vector<float> heard;
  value.AddListener([&](float v) { heard.push_back(v); });
  value.Add(4);
  EXPECT_EQ(value.TotalAmountFloat(), 4.0f);
  value.Add(8);
  EXPECT_EQ(value.TotalAmountFloat(), 10.0f);
  value.Subtract(15);
  EXPECT_EQ(value.TotalAmountFloat(), 0.0f);
  value.SetAmount(-3);
  EXPECT_EQ(value.TotalAmountFloat(), 0.0f);
  value.SetAmount(12);
  EXPECT_EQ(value.TotalAmountFloat(), 10.0f);
  // The two zeros come from Subtract(15) and SetAmount(-3): listeners hear the clamped amount,
  // even when it has not changed.
  EXPECT_EQ(heard, (std::vector<float>{4, 10, 0, 0, 10}));
  value.SetAmount(2.2f, false);
  // The whole amount is rounded up, so 2.2 reads as 3. The false above only keeps the listeners
  // silent.
  EXPECT_EQ(value.TotalAmount(), 3);
}

// Amounts are floats and may pass the int range (a cap of float max is allowed); the rounded
// amount then reads as the largest int rather than an undefined conversion.
TEST_F(ResourceValueTest, TotalAmountSaturatesAboveTheIntRange) {
  ResourceValue value(3.4028235e38f);
  // The first value is 2^31, one more than INT_MAX, which a float cannot hold exactly.
  for (float amount : {2147483648.0f, 3e9f, 1e30f, 3.4028235e38f}) {
    value.SetAmount(amount, false);
    EXPECT_EQ(value.TotalAmount(), INT_MAX) << amount;
  }
  value.SetAmount(2147483520.0f, false);  // the largest float below 2^31
  EXPECT_EQ(value.TotalAmount(), 2147483520);
}

TEST_F(ResourceValueTest, NegativeAddAndSubtractAreRefused) {
  ResourceValue value(10.0f);
  int calls = 0;
  value.AddListener([&](float) { ++calls; });
  value.SetAmount(5, false);
  value.Add(-1);
  value.Subtract(-1);
  EXPECT_EQ(value.TotalAmountFloat(), 5.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Added amount need to be greater than 0"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Substracted amount need to be greater than 0"));
  value.Add(0);  // accepted, and the listeners hear the unchanged amount
  EXPECT_EQ(calls, 1);
}

TEST_F(ResourceValueTest, RemoveListenterRemovesFirstOccurrenceByIdentity) {
  ResourceValue value(10.0f);
  int calls = 0;
  ResourceValue::Listener listener = [&](float) { ++calls; };
  value.AddListener(listener);
  value.AddListener(listener);
  value.RemoveListenter(listener);
  // The listener was added twice and removed once, so this add reaches it a single time.
  value.Add(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(ResourceValueTest, PredictAddUsesTheGainLeftByTheLastAdd) {
  ResourceValue value(100.0f);
  // A PercentMul of 1.0 means a factor of 1 + 1 = 2.
  StatModifier doubler(1.0f, StatModType::PercentMul, nullptr);
  value.AddModifier(doubler);
  EXPECT_FLOAT_EQ(value.PredictAdd(5), 2.0f * 5.0f);  // gain value 1 * 2 before any add
  value.Add(5);
  EXPECT_FLOAT_EQ(value.TotalAmountFloat(), 10.0f);
  // The add above left a gain of 10, which now serves as the factor: 10 * 5 = 50, plus the 10
  // already held, makes 60.
  EXPECT_FLOAT_EQ(value.PredictAdd(5), 10.0f * 5.0f + 10.0f);
}

TEST_F(ResourceValueTest, StatCombinesModifiersByKind) {
  Stat stat(10.0f);
  StatModifier flat(6, StatModType::Flat, nullptr), add1(0.25f, StatModType::PercentAdd, nullptr),
      add2(0.25f, StatModType::PercentAdd, nullptr), mul(0.5f, StatModType::PercentMul, nullptr),
      neg(-0.25f, StatModType::PercentMul, nullptr);
  for (auto* m : {&mul, &add1, &flat, &neg, &add2}) stat.AddModifier(*m);
  // The kinds apply in a fixed order, whatever the order of adding. Flat gives 10 + 6 = 16, the
  // PercentAdd values are summed first for 16 * 1.5 = 24, and each PercentMul multiplies in turn:
  // 24 * 1.5 * 0.75 = 27.
  EXPECT_FLOAT_EQ(stat.Value(), 27.0f);
  // The list holds the addresses of the modifiers themselves, sorted so that the flat one leads
  // although it was added third.
  EXPECT_EQ(stat.Modifiers().front(), &flat);
  // The ordered rule rounds to two places, halves to even.
  Stat plain(0.125f);
  // 0.125 is exact in binary and so a true tie; rounding halves up would give 0.13.
  EXPECT_FLOAT_EQ(plain.CalculateFinalValue(0.125f), 0.12f);
}

TEST_F(ResourceValueTest, StatListenersHearOnlyChangesAboveThreshold) {
  Stat stat(1.0f);
  std::vector<float> heard;
  stat.AddListener([&](float v) { heard.push_back(v); });
  EXPECT_EQ(heard, (std::vector<float>{1.0f}));  // called at once
  // A step of 0.00005 is too small to be announced, while the later one of about 0.001 is heard.
  stat.SetBaseValue(1.00005f);
  EXPECT_EQ(heard.size(), 1u);
  stat.SetBaseValue(1.001f);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ResourceValueTest, ContradictoryBoundsAreRefusedAndTextsMatch) {
  Stat stat(0.0f, 0.0f, 3.0f);
  // A minimum of 5 would pass the maximum of 3, so the old minimum stays.
  stat.SetConstraintMin(5);
  EXPECT_EQ(stat.ConstraintMin(), 0.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Min value 5 cannot be greater than Max value  3"));
  // The text form ends in "Mult", unlike the enumerator, and an unknown text falls back to Flat.
  EXPECT_EQ(StatModifier::StringToType("PercentMul"), StatModType::Flat);
  EXPECT_EQ(StatModifier::StringToType("PercentMult"), StatModType::PercentMul);
  EXPECT_EQ(stat.ToString(), "_baseValue: 0, _value: 0, _minValue: 0, _maxValue: 3, attributeModifiers count: 0");
  EXPECT_EQ(Stat().ToString(),
            "_baseValue: 0, _value: 0, _minValue: 0, _maxValue: 3.4028235E+38, attributeModifiers count: 0");
  EXPECT_THROW(Kel::Stats::StatModTypeHelper::FormatString(static_cast<StatModType>(7)), std::out_of_range);
}

}  // namespace
