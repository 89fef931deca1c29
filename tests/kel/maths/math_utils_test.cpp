/*
 * Pins down the random pickers, geometry helpers and number helpers by controlling the random
 * source. A test pushes the values to be drawn, calls a helper, and then compares both the result
 * and the ranges the helper asked for, so a changed range or an extra draw fails even if the
 * result is right. Integer ranges exclude their upper bound. Draws pile up over a test, so a
 * section that needs a fresh list clears the script and switches recording on again.
 */
#include "kel/maths/math_utils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "tests/kel/extensions/random_fixture.hpp"

namespace {

using Kel::Maths::Bound2D;
using Kel::Maths::MathUtils;
using Kel::Maths::WeightDistribution;

class MathUtilsTest : public KelTests::RandomRecordingTest {};

TEST_F(MathUtilsTest, RandomDistinctNumberIsPartialFisherYates) {
  // Pool 3,4,5: r = 2 takes 5 (pool -> 3,4 | 5), r = 0 takes 3 (pool -> 4 | 3,5), r = 0 takes 4.
  Script().PushInt(2).PushInt(0).PushInt(0);
  EXPECT_EQ(MathUtils::RandomDistinctNumber(3, 5, 3), (std::vector<int>{5, 3, 4}));
  // Each pick is swapped behind the live part of the pool, so the range shrinks by one per draw
  // and no value can come twice.
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, 3), IntDraw(0, 2), IntDraw(0, 1)}));

  // Asking for more values than the range holds, or for none, gives an empty list rather than an
  // exception.
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(3, 5, 4).empty());
  EXPECT_TRUE(MathUtils::RandomDistinctNumber(3, 5, 0).empty());

  // The full int range holds 2^32 values, a count that does not fit an int. Sorting puts equal
  // values side by side, so adjacent_find would reveal a repeat.
  auto wide = MathUtils::RandomDistinctNumber(INT_MIN, INT_MAX, 50);
  ASSERT_EQ(wide.size(), 50u);
  std::sort(wide.begin(), wide.end());
  EXPECT_EQ(std::adjacent_find(wide.begin(), wide.end()), wide.end());
}

TEST_F(MathUtilsTest, NonAllocVariantReordersTheDomain) {
  std::vector<int> domain{10, 20, 30, 40};
  std::vector<int> result(2);
  // Draw 1 takes 20 and swaps it with 40, leaving 10,40,30 | 20. Draw 0 takes 10 and swaps it with
  // 30, leaving 30,40 | 10,20.
  Script().PushInt(1).PushInt(0);
  MathUtils::RandomDistinctNumberNonAlloc(domain, result);
  EXPECT_EQ(result, (std::vector<int>{20, 10}));
  // Picks sit at the end in reverse order of drawing.
  EXPECT_EQ(domain, (std::vector<int>{30, 40, 10, 20}));

  std::vector<int> tooLong(5);
  Script().Clear();
  // A result longer than the domain is refused before the first draw, which the empty draw list
  // confirms.
  EXPECT_THROW(MathUtils::RandomDistinctNumberNonAlloc(domain, tooLong), std::out_of_range);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(MathUtilsTest, SubArraysAndArrayElement) {
  const std::vector<char> arr{'p', 'q', 'r'};
  // The pool holds the indices 0,1,2. Draw 1 takes index 1 and moves 2 into its place, so the
  // second draw of 1 takes index 2. This variant returns indices; the component variant below
  // returns the elements.
  Script().PushInt(1).PushInt(1);
  EXPECT_EQ(MathUtils::RandomSubIntArray(arr, 2), (std::vector<int>{1, 2}));
  Script().PushInt(0);
  EXPECT_EQ(MathUtils::RandomSubComponentArray(arr, 1), (std::vector<char>{'p'}));
  EXPECT_TRUE(MathUtils::RandomSubComponentArray(arr, 4).empty());
  EXPECT_TRUE(MathUtils::RandomSubComponentArray(arr, 0).empty());

  Script().Clear();
  Script().SetRecording(true);
  // The draw spans [0, count - 1): the last element is never chosen.
  for (int i = 0; i < 200; ++i) EXPECT_NE(MathUtils::GetRandomArrayElement(arr), 'r');
  EXPECT_EQ(Draws()[0].max, 2.0);
  // With one element the range would be empty, yet that element is still returned; an empty array
  // throws.
  EXPECT_EQ(MathUtils::GetRandomArrayElement(std::vector<char>{'z'}), 'z');
  EXPECT_THROW(MathUtils::GetRandomArrayElement(std::vector<char>{}), std::out_of_range);
}

TEST_F(MathUtilsTest, SignsAndBooleans) {
  // The six values are used up in order, one per call below. The comparison includes equality: a
  // draw of 0 passes a chance of 0, while 0.01 does not. Without an argument the limit is 0.5, so
  // 0.5 is true and 0.51 false.
  Script().PushFloat(1.0f).PushFloat(0.0f).PushFloat(0.01f).PushFloat(0.5f).PushFloat(0.51f).PushFloat(0.3f);
  EXPECT_EQ(MathUtils::RandomSign(1.0f), 1);
  EXPECT_EQ(MathUtils::RandomSign(0.0f), 1);
  EXPECT_EQ(MathUtils::RandomSignFloat(0.0f), -1.0f);
  EXPECT_TRUE(MathUtils::RandomBoolean());
  EXPECT_FALSE(MathUtils::RandomBoolean());
  EXPECT_TRUE(MathUtils::RandomBoolean(0.3f));
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>(6, FloatDraw(0, 1))));
}

TEST_F(MathUtilsTest, ChanceArray) {
  // Each slot holds the index of a chance: 0.3 fills three slots with 0 and 0.2 fills two with 1.
  // The unfilled slots stay 0 and so read the same as index 0.
  EXPECT_EQ(MathUtils::GetChanceArray(std::vector<float>{0.3f, 0.2f}),
            (std::array<int, 10>{0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  // 0.2 takes two slots and 0.75 takes eight (every j below 7.5), which fills the ten exactly.
  EXPECT_EQ(MathUtils::GetChanceArray(std::vector<float>{0.2f, 0.75f}),
            (std::array<int, 10>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
  // 0.25 fills three slots (every j below 2.5), so 0.25 and 0.75 need eleven.
  EXPECT_THROW(MathUtils::GetChanceArray(std::vector<float>{0.25f, 0.75f}), std::out_of_range);
  EXPECT_THROW(MathUtils::GetChanceArray(std::vector<float>{0.6f, 0.6f}), std::out_of_range);
}

TEST_F(MathUtilsTest, WeightedPicks) {
  struct Case {
    std::vector<float> weights;
    float draw;
    int expected;
  };
  // An entry is chosen when the draw is at most the running total, so with {1, 1} a draw of 1.0
  // still gives index 0 and 1.5 gives index 1. Entries with zero or negative weight are passed
  // over, even on a draw of 0.
  const Case cases[] = {
      {{0, 1}, 0.0f, 1}, {{0, 1}, 1.0f, 1}, {{1, 1}, 1.0f, 0}, {{1, 1}, 1.5f, 1},
      {{-1, 2}, 0.0f, 1}, {{-1, 2}, 1.0f, 1}, {{2, 3}, 5.0f, 1},
  };
  for (const auto& c : cases) {
    Script().Clear();
    Script().SetRecording(true);
    Script().PushFloat(c.draw);
    EXPECT_EQ(MathUtils::RandomIndexWeighted(c.weights), c.expected) << c.draw;
    // Negative weights count in this total: {-1, 2} draws up to 1. RandomWeightedRange, tested
    // further down, leaves them out.
    float total = 0;
    for (float w : c.weights) total += w;
    EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{FloatDraw(0, total)}));
  }
  // The running totals are 1, 1 and 3, so 2.0 skips the zero weight and lands on index 2.
  Script().PushFloat(2.0f);
  EXPECT_EQ(MathUtils::RandomIndexWeighted(std::vector<int>{1, 0, 2}), 2);
  Script().PushFloat(2.5f);
  // The result is the chosen weight itself, not its index: 2.5 lies past the first 2, so the
  // second entry, 3, comes back.
  EXPECT_EQ(MathUtils::RandomWeightedValue(std::vector<float>{2, 3}), 3.0f);
  EXPECT_THROW(MathUtils::RandomWeightedValue(std::vector<float>{}), std::out_of_range);

  struct Item : Kel::Maths::IWeightable {
    explicit Item(float w) : w_(w) {}
    float Weight() const override { return w_; }
    float w_;
  };
  std::vector<std::shared_ptr<Item>> items{std::make_shared<Item>(1.0f), std::make_shared<Item>(4.0f)};
  Script().PushFloat(1.5f);
  EXPECT_EQ(MathUtils::RandomWeighted(items), 1);
}

TEST_F(MathUtilsTest, WeightedRangeUsesPositiveTotalThenDrawsInTheEntry) {
  const std::vector<WeightDistribution> d{{0, 10, 1}, {10, 20, 1}, {20, 30, 1}};
  // The first draw picks the entry: 2.5 lies past the running totals 1 and 2, so the third is
  // chosen. The second draw then falls between that entry's own limits, 20 and 30.
  Script().PushFloat(2.5f).PushFloat(25.0f);
  EXPECT_EQ(MathUtils::RandomWeightedRange(d), 25.0f);
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{FloatDraw(0, 3), FloatDraw(20, 30)}));

  Script().Clear();
  Script().SetRecording(true);
  // The negative weight is left out of the total, so the first draw goes up to 2 rather than 1,
  // and the second entry is used whatever is drawn.
  const std::vector<WeightDistribution> skewed{{0, 1, -1}, {5, 6, 2}};
  MathUtils::RandomWeightedRange(skewed);
  EXPECT_EQ(Draws()[0].max, 2.0);
  EXPECT_EQ(Draws()[1].min, 5.0);
  EXPECT_THROW(MathUtils::RandomWeightedRange(std::vector<WeightDistribution>{}), std::out_of_range);
}

TEST_F(MathUtilsTest, PointsCirclesAndSteps) {
  const Bound2D bound(1, 2, 3, 4);
  Script().PushFloat(1.5f).PushFloat(3.25f);
  EXPECT_EQ(MathUtils::RandomPointInBound2D(bound), Engine::Vector3(1.5f, 3.25f, 0));
  // The four offsets are added to the limits in order: x from 1..2 becomes 0..3 and y from 3..4
  // becomes 1..6.
  MathUtils::RandomPointInBound2D(bound, -1, 1, -2, 2);
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{FloatDraw(1, 2), FloatDraw(3, 4), FloatDraw(0, 3), FloatDraw(1, 6)}));

  Script().Clear();
  Script().SetRecording(true);
  // The first draw is the radius and the second a fraction of a full turn. A quarter turn at
  // radius 2 from (1, 1) points straight up to (1, 3).
  Script().PushFloat(2.0f).PushFloat(0.25f);
  const auto p = MathUtils::RandomInsideCircle({1, 1}, 0.0f, 3.0f);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 3.0f, 1e-5f);
  MathUtils::RandomInsideCircle({0, 0}, 5.0f);
  // A minimum radius of 0 is raised to 0.01, and the call without a minimum starts there as well.
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{FloatDraw(0.01f, 3), FloatDraw(0, 1), FloatDraw(0.01f, 5),
                                               FloatDraw(0, 1)}));

  Script().Clear();
  Script().SetRecording(true);
  // From 0 to 1 by 0.25 there are four steps and so five values, hence the exclusive bound of 5.
  // Index 3 gives 3 * 0.25.
  Script().PushInt(3);
  EXPECT_EQ(MathUtils::RandomStep(0, 1, 0.25f), 0.75f);
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, 5)}));
  for (int i = 0; i < 50; ++i) {
    const float v = MathUtils::RandomStep(0, 1, 0.25f);
    // 0.25 and its multiples are exact in binary, so the remainder can be compared with exactly 0.
    EXPECT_EQ(std::fmod(v, 0.25f), 0.0f);
    EXPECT_LE(v, 1.0f);
  }

  Script().Clear();
  Script().SetRecording(true);
  EXPECT_EQ(MathUtils::RandomStep(2, 1, 0.5f), 2.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Min cannot be greater than max"));
  // A step that is zero, negative or not finite returns the minimum without a draw and logs one
  // error. These four and the crossed limits above make five.
  for (float step : {0.0f, -0.5f, NAN, INFINITY}) EXPECT_EQ(MathUtils::RandomStep(0, 1, step), 0.0f);
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 5u);
  EXPECT_TRUE(Draws().empty());

  EXPECT_FALSE(MathUtils::RollChance(0, 1, 100));
  EXPECT_TRUE(MathUtils::RollSuccessChance(1, 1, 100));
}

// The maximum is one of the steps even when span / step rounds just below a whole number.
TEST_F(MathUtilsTest, RandomStepCountsTheMaximumAsAStep) {
  struct Case {
    float min, max, step;
    int steps;
  };
  // 0.7f / 0.1f lies just under 7, so plain truncation could lose the last step. The row with 0.95
  // guards the other side: 9.5 must go down to 9, or the top value would pass the maximum.
  for (const Case& c : {Case{0, 1, 0.1f, 10}, Case{1, 2, 0.2f, 5}, Case{0, 0.3f, 0.1f, 3}, Case{0, 0.7f, 0.1f, 7},
                        Case{0, 0.95f, 0.1f, 9}, Case{-1, 1, 0.25f, 8}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " by " << c.step);
    Script().Clear();
    Script().SetRecording(true);
    // Pushing the highest index yields the largest value the helper can return, which must reach
    // the last step without rounding past the maximum.
    Script().PushInt(c.steps);
    const float top = MathUtils::RandomStep(c.min, c.max, c.step);
    EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, c.steps + 1)}));
    EXPECT_LE(top, c.max);
    EXPECT_NEAR(top, c.min + static_cast<float>(c.steps) * c.step, 1e-5f);
  }
}

TEST_F(MathUtilsTest, ClampSignsAndRotation) {
  const Bound2D bound(0, 10, 0, 5);
  // Only x and y are clamped; z passes through unchanged.
  EXPECT_EQ(MathUtils::Bound2D({-3, 7, 9}, bound), Engine::Vector3(0, 5, 9));
  // The offsets shift the limits before clamping: x runs from 0 + 1 to 10 - 1, so 12 becomes 9.
  EXPECT_EQ(MathUtils::Bound2D({12, 2, 0}, bound, 1, -1, 0, 0), Engine::Vector3(9, 2, 0));
  // Crossed limits: the lower one wins.
  EXPECT_EQ(MathUtils::Bound2D({-1, 0, 0}, Bound2D(5, 1, 0, 0)).x, 5.0f);

  EXPECT_TRUE(MathUtils::IsSameSign(0, -3));
  EXPECT_TRUE(MathUtils::IsSameSign(-2, -3));
  EXPECT_FALSE(MathUtils::IsSameSign(2, -3));
  EXPECT_FALSE(MathUtils::IsSameSign(1e-30f, -1e-30f));  // a product would underflow to 0
  // Multiplying these two would overflow a float, so the signs have to be compared directly.
  EXPECT_TRUE(MathUtils::IsSameSign(3e38f, 3e38f));
  EXPECT_FALSE(MathUtils::IsSameSign(NAN, 1));
  // Zero passes as positive here but not as negative in the next check.
  EXPECT_TRUE(MathUtils::IsSameSignPositive(0, 2));
  EXPECT_FALSE(MathUtils::IsSameSignNegative(0, -2));

  // Turning the x axis by 90 degrees about z gives the y axis, which fixes both the unit and the
  // direction of rotation.
  const auto r = MathUtils::AddNoiseDirectionVector({1, 0, 0}, {0, 0, 1}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
}

TEST_F(MathUtilsTest, RomanNumerals) {
  struct Case {
    int number;
    const char* text;
  };
  // Numbers below 1 give an empty text. There is no upper limit at 3999: further thousands just
  // add another M.
  for (const auto& c : {Case{0, ""}, {-4, ""}, {1, "I"}, {9, "IX"}, {14, "XIV"}, {1994, "MCMXCIV"},
                        {3999, "MMMCMXCIX"}, {4000, "MMMM"}})
    EXPECT_EQ(MathUtils::ToRomanNumber(c.number), c.text) << c.number;
}

TEST_F(MathUtilsTest, CircleGcdRoundUpDigits) {
  const auto points = MathUtils::GetPositionsInCircle({1, 1, 7}, 2, 4);
  ASSERT_EQ(points.size(), 4u);
  // Four points lie a quarter turn apart, starting at +x and going counter-clockwise, and keep the
  // centre's z.
  const Engine::Vector3 expected[] = {{3, 1, 7}, {1, 3, 7}, {-1, 1, 7}, {1, -1, 7}};
  for (size_t i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(points[i][k], expected[i][k], 1e-5f) << i;
  EXPECT_TRUE(MathUtils::GetPositionsInCircle({}, 1, 0).empty());

  struct Gcd {
    int a, b, expected;
  };
  // The sign follows from truncated remainders: for 12 and -18 they run 12, -6, 0, which leaves
  // -6. The INT_MIN rows matter because INT_MIN % -1 overflows and is undefined in C++.
  for (const auto& c : {Gcd{12, 18, 6}, {18, 12, 6}, {7, 0, 7}, {0, 0, 0}, {-12, 18, 6}, {12, -18, -6},
                        {INT_MIN, -1, -1}, {INT_MIN, 0, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN}})
    EXPECT_EQ(MathUtils::GCD(c.a, c.b), c.expected) << c.a << "," << c.b;

  struct Round {
    float value;
    int digits, expected;
  };
  // Rounding goes up to a multiple of 10^digits, towards positive infinity, so -150 becomes -100.
  // Negative digits act like 0, results too large for an int stop at INT_MAX, and NaN gives 0.
  for (const auto& c : {Round{1234, 2, 1300}, {1200, 2, 1200}, {1.2f, 0, 2}, {-150, 2, -100}, {1.2f, -3, 2},
                        {5e9f, 0, INT_MAX}, {1, 12, INT_MAX}, {NAN, 1, 0}})
    EXPECT_EQ(MathUtils::RoundUp(c.value, c.digits), c.expected) << c.value << "," << c.digits;

  struct Digits {
    float value;
    int expected;
  };
  // Counts the digits before the decimal point and ignores the sign. Values below 1 and non-finite
  // values count as 0.
  for (const auto& c : {Digits{0.5f, 0}, {9.99f, 1}, {10, 2}, {-250, 3}, {1000, 4}, {NAN, 0}, {INFINITY, 0}})
    EXPECT_EQ(MathUtils::GetNumberOfDigits(c.value), c.expected) << c.value;
}

TEST(Bound2DTest, GeometryAndZero) {
  // The order is minimum x, maximum x, minimum y, maximum y.
  Bound2D b(-1, 3, 2, 4);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Center(), Engine::Vector2(1, 3));
  EXPECT_EQ(b.CenterX(), 1);
  // The edges belong to the bound and z is ignored: this point sits exactly on a corner.
  EXPECT_TRUE(b.Contains(Engine::Vector3(3, 2, 99)));
  EXPECT_FALSE(b.Contains(Engine::Vector3(3.01f, 2, 0)));
  Bound2D c;
  c.Copy(b);
  EXPECT_EQ(c, b);
  c.Set(0, 0, 0, 0);
  EXPECT_EQ(c, Bound2D::Zero());
}

TEST(WeightDistributionTest, FromText) {
  const WeightDistribution w("(1.5; 4 ;0.25)");
  EXPECT_EQ(w.Min(), 1.5f);
  EXPECT_EQ(w.Max(), 4.0f);
  EXPECT_EQ(w.Weight(), 0.25f);
  // A field that is unreadable or empty becomes 0, a leading plus is accepted, and a fourth field
  // is ignored. Fewer than three fields throw.
  const WeightDistribution junk("x;+2;;extra");
  EXPECT_EQ(junk.Min(), 0.0f);
  EXPECT_EQ(junk.Max(), 2.0f);
  EXPECT_EQ(junk.Weight(), 0.0f);
  EXPECT_THROW(WeightDistribution("1;2"), std::out_of_range);
}

}  // namespace
