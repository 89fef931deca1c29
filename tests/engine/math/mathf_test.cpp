/*
 * Checks the scalar helpers against literal expected values, most of them kept in small tables
 * whose rows sit on either side of a threshold, a wrap point or a tie. The input is streamed into
 * the table checks, so a failing row names itself. The damping test is the stateful one: it feeds
 * value and velocity from one call into the next, as a frame loop would. Exact comparison is used
 * where the result must be a precise number, and float or near comparison where rounding may
 * differ.
 */
#include "engine/math/mathf.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

namespace Mathf = Engine::Mathf;

TEST(Mathf, ApproximatelyUsesRelativeAndAbsoluteFloor) {
  struct Case {
    float a, b;
    bool equal;
  } cases[] = {
      {1.0f, 1.0f + 5e-7f, true}, {1.0f, 1.000002f, false}, {1e6f, 1e6f + 0.5f, true},
      {1e6f, 1e6f + 2.0f, false}, {0.0f, 0.0f, true},       {0.0f, Mathf::Epsilon * 4, true},
      {0.0f, 1e-30f, false},      {-1.0f, 1.0f, false},
  };
  // The rows at 1e6 show the tolerance growing with size: a gap of 0.5 passes and 2 fails, though
  // near 1 a gap of 2e-6 already fails. Near zero a fixed floor takes over, wide enough for four
  // Epsilons but not for 1e-30.
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
}

TEST(Mathf, WrappingFunctions) {
  struct Case {
    float t, length, repeat, pingPong;
  } cases[] = {
      {0.0f, 3.0f, 0.0f, 0.0f}, {4.0f, 3.0f, 1.0f, 2.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {6.0f, 3.0f, 0.0f, 0.0f},
      {7.5f, 3.0f, 1.5f, 1.5f}, {3.0f, 3.0f, 0.0f, 3.0f}, {5.0f, 0.0f, 0.0f, 0.0f},  // zero length must not produce NaN
  };
  // Repeat wraps into [0, length), so -1 over 3 gives 2 and 3 over 3 gives 0. PingPong folds back
  // instead: 4 over 3 has gone 1 past the end and returns 2, while 3 stays 3.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t << "/" << c.length;
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t << "/" << c.length;
  }

  struct Angle {
    float from, to, delta;
  } angles[] = {{0, 90, 90},    {10, 350, -20}, {350, 10, 20}, {0, 180, 180},
                {0, -180, 180}, {720, 45, 45},  {0, 540, 180}};
  // The delta is the shortest turn, in (-180, 180]: 10 to 350 is -20, and both half turns come out
  // as +180.
  for (const auto& a : angles) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(a.from, a.to), a.delta) << a.from << "->" << a.to;
  }
  // The result is not wrapped: 350 plus half of the 20 degree delta is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
  // The step of 50 exceeds the 20 degrees left, so the target comes back as given, 10 rather than
  // 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(Mathf, RoundHalfToEvenAndSaturatingIntConversions) {
  const std::pair<float, float> cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
  // Ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. Comparing with == lets -0.5
  // round to either zero.
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Mathf::Round(in), out) << in;
    EXPECT_EQ(Mathf::RoundToInt(in), static_cast<int>(out)) << in;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  // A plain cast of an out-of-range float or NaN to int is undefined, so these results must come
  // from explicit checks.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, InterpolationEdges) {
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  // Descending ranges work: (3.5 - 4) / (2 - 4) is 0.25.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, -2, 3), -2.0f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);  // reversed range: min wins, no UB
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
  EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
  EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
  EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
  EXPECT_EQ(Mathf::ClosestPowerOfTwo(40), 32);
  // 48 lies midway between 32 and 64, and the tie goes up.
  EXPECT_EQ(Mathf::ClosestPowerOfTwo(48), 64);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  for (float target : {10.0f, -10.0f}) {
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 120; ++frame) {
      value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
      // Comparing magnitudes lets one check serve the positive and the negative target.
      ASSERT_LE(std::abs(value), std::abs(target)) << "overshoot at frame " << frame;
    }
    EXPECT_NEAR(value, target, 0.05f);
  }
  // Speed cap: one second at 2 units/s can cover at most 2 units.
  float value = 0, velocity = 0;
  for (int frame = 0; frame < 60; ++frame) {
    value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 2.0f, 1.0f / 60.0f);
  }
  EXPECT_LE(value, 2.0f + 1e-3f);
  // The lower bound shows that the capped motion really advanced.
  EXPECT_GT(value, 1.5f);
  // A paused frame changes nothing (and must not divide by zero).
  velocity = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
}

}  // namespace
