/*
 * Checks the number texts, which come from stored tables with clamped input, and a component that
 * carries its object over a scene change. The number tests need no engine; the scene test uses the
 * fixture's world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "kel/tarnwick/string_number.hpp"
#include "kel/tarnwick/utils/persistent.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Tarnwick::StringNumber;

TEST(StringNumberTest, TablesAndClamping) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Integers are held to 0 through 199999, time texts to 00 through 59, percentages to 0.00
  // through 100.00, and NaN gives the lowest text. Percentages are cut after one decimal, not
  // rounded, and padded with a zero: 55.55 gives 55.50 and 99.99 gives 99.90. For minutes both
  // parts carry the sign, so -125 gives -2 and -5.
  const Case cases[] = {
      {StringNumber::IntToText(0), "0"},
      {StringNumber::IntToText(1234), "1234"},
      {StringNumber::IntToText(-5), "0"},
      {StringNumber::IntToText(250000), "199999"},
      {StringNumber::ToText(199999), "199999"},
      {StringNumber::IntToTimeText(7), "07"},
      {StringNumber::IntToTimeText(75), "59"},
      {StringNumber::IntToTimeText(-1), "00"},
      {StringNumber::ToIntText(3.9f), "3"},
      {StringNumber::ToIntText(-0.5f), "0"},
      {StringNumber::ToIntText(3e9f), "199999"},
      {StringNumber::ToIntText(inf), "199999"},
      {StringNumber::ToIntText(-inf), "0"},
      {StringNumber::ToIntText(nan), "0"},
      {StringNumber::PercentageToText(55.55f), "55.50"},
      {StringNumber::PercentageToText(12.34f), "12.30"},
      {StringNumber::PercentageToText(150), "100.00"},
      {StringNumber::PercentageToText(-1), "0.00"},
      {StringNumber::PercentageToText(0.1f), "0.10"},
      {StringNumber::PercentageToText(99.99f), "99.90"},
      {StringNumber::PercentageToText(inf), "100.00"},
      {StringNumber::PercentageToText(nan), "0.00"},
      {StringNumber::SecondsToMinuteText(125), "2m 5s"},
      {StringNumber::SecondsToMinuteText(59), "0m 59s"},
      {StringNumber::SecondsToMinuteText(-125), "-2m -5s"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  // Lookups hand out the same stored text each time.
  EXPECT_EQ(&StringNumber::IntToText(42), &StringNumber::ToText(42));
}

class PersistentTest : public TestSupport::KelTest {};

TEST_F(PersistentTest, ObjectSurvivesASceneSwap) {
  auto keeper = Engine::SceneObject::Create("keeper");
  keeper->AddComponent<Tarnwick::Utils::Persistent>();
  auto plain = Engine::SceneObject::Create("plain");
  auto& world = Engine::Player::CurrentWorld();
  // Replaces the scene in which both objects were created. A reference turns false once its object
  // is destroyed, so the plain object shows that the swap really cleared the old scene.
  world.ReplaceActiveScene(std::make_unique<Engine::Scene>("next", world.NextSceneHandle()));
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(plain);
}

}  // namespace
