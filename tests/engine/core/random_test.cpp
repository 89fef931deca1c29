/*
 * Tests the shared random generator: the bounds of its ranges, repeatability from a seed, and the
 * script that feeds chosen results to draws. Generator, script queue and draw record are static
 * state, so the fixture calls Reset before and after each test. A draw takes the next scripted
 * value if one is queued and falls back to the generator otherwise, and with recording on both
 * kinds end up in the same list.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Engine::Random;
using Engine::RandomDrawKind;

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::Reset(); }
  void TearDown() override { Random::Reset(); }
};

// The first bound can be drawn and the second cannot, whichever is larger: (0, 3) gives 0 to 2,
// while (5, 2) gives 3 to 5.
TEST_F(RandomTest, IntRangeBoundsEqualBoundsAndReversedBounds) {
  struct Case {
    int min, max, low, high;  // every result must lie in [low, high] and both ends must show
  };
  const Case cases[] = {{0, 3, 0, 2}, {-2, 2, -2, 1}, {5, 2, 3, 5}, {0, 1, 0, 0}, {7, 6, 7, 7}};
  for (const auto& c : cases) {
    std::set<int> seen;
    // The widest case has four values, so 400 even draws miss one of them with a chance far below
    // one in a billion; the exact count below is thus stable.
    for (int i = 0; i < 400; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.low) << c.min << ".." << c.max;
      ASSERT_LE(v, c.high) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // For (-2, 2) the ends are -2 and 1, so 1 + 2 + 1 = 4 distinct values must have appeared.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.min << ".." << c.max;
  }
  // Equal bounds give that bound, although an exclusive maximum would leave nothing to draw.
  EXPECT_EQ(Random::Range(4, 4), 4);
  // Extreme bounds do not overflow.
  for (int i = 0; i < 50; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST_F(RandomTest, FloatRangeStaysInsideAndValueIsUnit) {
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Unlike the int form, either end may come out here, and reversed bounds cover the same
    // interval.
    const float r = Random::Range(2.5f, -1.5f);
    ASSERT_GE(r, -1.5f);
    ASSERT_LE(r, 2.5f);
  }
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  const auto p = Random::InsideUnitCircle();
  EXPECT_LE(p.x * p.x + p.y * p.y, 1.0001f);
  const auto q = Random::OnUnitSphere();
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-4f);
}

TEST_F(RandomTest, SameSeedSameSequenceAcrossRuns) {
  auto sequence = [] {
    std::vector<double> out;
    // Odd steps draw ints and even steps floats, so the comparison also covers the two kinds
    // sharing one stream.
    for (int i = 0; i < 20; ++i) out.push_back(i % 2 ? static_cast<double>(Random::Range(0, 1000)) : static_cast<double>(Random::Value()));
    return out;
  };
  Random::InitState(42);
  const auto first = sequence();
  Random::InitState(42);
  EXPECT_EQ(sequence(), first);
  Random::InitState(43);
  EXPECT_NE(sequence(), first);
  // Pinned values (checked against an independent xorshift128): the generator is part of the
  // engine's contract, not the standard library's.
  Random::InitState(1);
  EXPECT_EQ(Random::Range(0, 1000000), 859374);
  EXPECT_EQ(Random::Range(0, 1000000), 546434);
}

TEST_F(RandomTest, ScriptFeedsDrawsInOrderAndRecordsEveryDraw) {
  auto& script = Random::Script();
  script.SetRecording(true);
  script.PushInt(2).PushFloat(0.25f).PushFloat(1.0f);
  EXPECT_EQ(Random::Range(0, 3), 2);
  // A scripted float is the result itself, not a fraction of the range; as a fraction, 0.25 would
  // give -0.5 here.
  EXPECT_EQ(Random::Range(-1.0f, 1.0f), 0.25f);
  EXPECT_EQ(Random::Value(), 1.0f);
  EXPECT_EQ(script.Pending(), 0u);
  const int fromGenerator = Random::Range(10, 20);  // queue empty: back to the generator
  EXPECT_GE(fromGenerator, 10);

  const auto& draws = script.Draws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].kind, RandomDrawKind::Int);
  EXPECT_EQ(draws[0].min, 0);
  EXPECT_EQ(draws[0].max, 3);
  EXPECT_TRUE(draws[0].scripted);
  EXPECT_EQ(draws[1].kind, RandomDrawKind::Float);
  EXPECT_EQ(draws[1].min, -1.0);
  EXPECT_EQ(draws[2].max, 1.0);
  EXPECT_FALSE(draws[3].scripted);
  EXPECT_EQ(draws[3].result, fromGenerator);

  // Scripting mistakes are loud: wrong kind, or a value the draw could never give.
  script.PushFloat(0.5f);
  EXPECT_THROW(Random::Range(0, 3), std::logic_error);
  // The queue is emptied so that the next check meets its own value only, whatever the throw left
  // behind.
  script.Clear();
  script.PushInt(3);
  EXPECT_THROW(Random::Range(0, 3), std::logic_error);  // max is exclusive
  script.Clear();
  script.PushInt(5);
  EXPECT_EQ(Random::Range(5, 2), 5);  // reversed bounds: (2, 5]

  // Reset has to clear the queue and the recorded draws too, not just the seed.
  Random::Reset();
  EXPECT_EQ(Random::Script().Pending(), 0u);
  EXPECT_TRUE(Random::Script().Draws().empty());
}

}  // namespace
