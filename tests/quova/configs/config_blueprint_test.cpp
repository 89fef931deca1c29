/*
 * Checks how typed default values are declared, listed and exchanged with engine preferences. A
 * blueprint takes values through chained setters and exports them as one table; the cache writes a
 * blueprint's values to preferences and later loads stored ones over those another blueprint
 * declares. Preferences hold bools as the ints 1 and 0, so the second half also pins how other
 * ints read back.
 */
#include <gtest/gtest.h>

#include "engine/core/prefs.hpp"
#include "quova/configs/config_blueprint.hpp"
#include "quova/configs/config_cache.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Quova::Configs::ConfigBlueprint;
using Quova::Configs::ConfigBoxedValue;
using Quova::Configs::KeyNotFoundException;

TEST(ConfigBlueprintTest, ExportListsIntsFloatsStringsBoolsAndKeepsTheLastValue) {
  ConfigBlueprint blueprint;
  blueprint.SetBool("sound", true)
      .SetString("store", "x")
      .SetFloat("cooldown", 1.5f)
      .SetInt("level", 3)
      .SetBool("sound", false)
      .SetInt("Level", 4);  // keys are case-sensitive

  // The table is grouped by type, not by call order: "sound" is set first but comes last. Six set
  // calls give five rows because the second "sound" replaces the first.
  const auto table = blueprint.Export();
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], (std::pair<std::string, ConfigBoxedValue>{"level", std::int32_t{3}}));
  EXPECT_EQ(table[1], (std::pair<std::string, ConfigBoxedValue>{"Level", std::int32_t{4}}));
  EXPECT_EQ(table[2], (std::pair<std::string, ConfigBoxedValue>{"cooldown", 1.5f}));
  EXPECT_EQ(table[3], (std::pair<std::string, ConfigBoxedValue>{"store", std::string("x")}));
  EXPECT_EQ(table[4], (std::pair<std::string, ConfigBoxedValue>{"sound", false}));
  EXPECT_EQ(blueprint.BoolKeys(), std::vector<std::string>{"sound"});
}

TEST(ConfigBlueprintTest, MissingKeysAndKeysUnderTwoTypesAreDeclarationErrors) {
  ConfigBlueprint blueprint;
  blueprint.SetInt("a", 1);
  // Lookup goes by type as well as name, so the int "a" is not found as a float.
  EXPECT_THROW((void)blueprint.GetFloat("a"), KeyNotFoundException);
  EXPECT_THROW((void)blueprint.GetInt("A"), KeyNotFoundException);
  EXPECT_THROW((void)blueprint.GetString("b"), KeyNotFoundException);
  // The setter accepts the clash; it surfaces when the table is exported.
  blueprint.SetBool("a", true);
  EXPECT_THROW((void)blueprint.Export(), std::invalid_argument);
}

class PlayPrefCacheTest : public TestSupport::QuovaTest {};

TEST_F(PlayPrefCacheTest, StoresOnePreferencePerKeyAndReadsBoolsAsExactlyOne) {
  ConfigBlueprint written;
  written.SetInt("i", -7).SetFloat("f", 0.1f).SetString("s", "text").SetBool("on", true).SetBool("off", false);
  Quova::Configs::PlayPrefCache cache;
  cache.Cache(written);
  EXPECT_EQ(Engine::Prefs::GetInt("i"), -7);
  EXPECT_EQ(Engine::Prefs::GetFloat("f"), 0.1f);
  EXPECT_EQ(Engine::Prefs::GetString("s"), "text");
  EXPECT_EQ(Engine::Prefs::GetInt("on"), 1);
  EXPECT_EQ(Engine::Prefs::GetInt("off"), 0);

  // A stored 2 (written by something else) is not a true; a stored 1 is.
  Engine::Prefs::SetInt("on", 2);
  Engine::Prefs::SetInt("off", 1);
  ConfigBlueprint read;
  // Declared values differ from the stored ones, so an untouched entry would fail the checks
  // below.
  read.SetInt("i", 0)
      .SetFloat("f", 0)
      .SetString("s", "")
      .SetBool("on", true)
      .SetBool("off", false)
      .SetInt("unstored", 9)
      .SetBool("unstoredBool", true);
  cache.Load(read);
  EXPECT_EQ(read.GetInt("i"), -7);
  EXPECT_EQ(read.GetFloat("f"), 0.1f);
  EXPECT_EQ(read.GetString("s"), "text");
  EXPECT_FALSE(read.GetBool("on"));
  EXPECT_TRUE(read.GetBool("off"));
  // Keys without a preference keep their declared value.
  EXPECT_EQ(read.GetInt("unstored"), 9);
  EXPECT_TRUE(read.GetBool("unstoredBool"));
  // Loading must not write declared values back as preferences.
  EXPECT_FALSE(Engine::Prefs::HasKey("unstored"));
}

}  // namespace
