/*
 * Checks the easing curves as plain functions from progress to eased value, with no scene or frame
 * loop. One test sweeps the whole enum for properties shared by the built-in curves, and the
 * others pin single values and the curves that leave the 0 to 1 range or swing within it.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.hpp"

namespace {

using Engine::Ease;
namespace Eases = Engine::Eases;

TEST(EaseTest, EveryBuiltInCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the built-in curves being numbered from 0 without gaps and on Custom following them;
  // a curve placed after Custom would go untested.
  for (int i = 0; i < static_cast<int>(Ease::Custom); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(Eases::Name(ease)));
    EXPECT_EQ(Eases::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Eases::Evaluate(ease, 1.0f), 1.0f);
    // Close to the ends the curves approach them continuously (no jump at the clamp).
    EXPECT_NEAR(Eases::Evaluate(ease, 1e-4f), 0.0f, 0.02f);
    EXPECT_NEAR(Eases::Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f);
    Ease parsed;
    // An assertion rather than an expectation, since parsed has no value to compare if parsing
    // fails.
    ASSERT_TRUE(Eases::TryParse(Eases::Name(ease), parsed));
    EXPECT_EQ(parsed, ease);
  }
}

TEST(EaseTest, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked from the usual formulas: OutQuad is 1 - 0.5^2 = 0.75, InExpo is 2^(10 * (0.5 - 1)) =
  // 2^-5 = 0.03125, and OutSine is sin(pi / 4).
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},  {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Eases::Name(c.ease)));
    EXPECT_NEAR(Eases::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
  EXPECT_EQ(Eases::kDefault, Ease::OutQuad);
}

TEST(EaseTest, BackOvershootsAndFlashSwingsToTheEnd) {
  float lowest = 1.0f;
  for (float t = 0.0f; t <= 1.0f; t += 0.01f) lowest = std::min(lowest, Eases::Evaluate(Ease::InBack, t));
  EXPECT_NEAR(lowest, -0.1f, 0.01f);  // the classic 10% overshoot of s = 1.70158
  EXPECT_GT(Eases::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  // Three flashes reach the end value at their peaks, then drop back towards the base line.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 0.5f / 3.0f, 3.0f), 1.0f, 1e-5f);
  // Each flash takes a third of the time and peaks halfway through it, at 1/6 for the first. At
  // 1/3 the value is back on the base line, which has itself risen to 1/3.
  EXPECT_NEAR(Eases::Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f), 1.0f / 3.0f, 1e-5f);
  Ease unused;
  EXPECT_FALSE(Eases::TryParse("Sideways", unused));
}

}  // namespace
