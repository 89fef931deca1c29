#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/hint/hint_player.hpp"
#include "games/level_auto_play/level_auto_play.hpp"
#include "games/level_scripts/bundled_levels.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"

namespace {

using namespace Games::LevelScripts;
using Kel::Services::ServiceLocator;

class BundledLevelsTest : public GamesTests::LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    RegisterBundledLevelServices();
  }
  void TearDown() override {
    ServiceLocator::RemoveService<Kel::Pools::IPoolService>();
    ServiceLocator::RemoveService<Kel::Localization::ILocalizationService>();
    LevelFlowTest::TearDown();
  }
};

// The sheet the game reads is the one scripts/gen-catalogue.py makes from the catalogue: the same
// levels in the same order, each with its template and a finger script.
TEST_F(BundledLevelsTest, TheSheetListsTheCatalogueInOrder) {
  auto text = Engine::FileSystem::ReadAllText(Engine::Paths::ContentRoot() / "levels" / "catalogue.json");
  ASSERT_TRUE(text.Ok()) << text.Message();
  const auto catalogue = nlohmann::json::parse(text.Value());
  std::string error;
  const auto levels = LoadBundledOrder(error);
  ASSERT_EQ(levels.size(), catalogue.size()) << "run scripts/gen-catalogue.py";
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i]->Order(), static_cast<int>(i + 1));
    EXPECT_EQ(levels[i]->Id(), catalogue[i]["id"].get<std::string>()) << "run scripts/gen-catalogue.py";
    EXPECT_EQ(levels[i]->PrefabAddress(), catalogue[i]["template"].get<std::string>());
    EXPECT_TRUE(Engine::FileSystem::Exists(Engine::Paths::ContentRoot() / FingerScriptPathOf(*levels[i])))
        << levels[i]->Id() << " has no finger script";
  }
}

// Every level the game ships, in its playing order, is won by its finger script.
TEST_F(BundledLevelsTest, EveryLevelIsWonByItsScript) {
  std::string error;
  const auto levels = LoadBundledOrder(error);
  ASSERT_FALSE(levels.empty()) << error;
  for (const auto& level : levels) {
    const auto result = PlayBundledLevel(*level);
    EXPECT_TRUE(result.Won()) << "level " << level->Order() << " '" << level->Id() << "' (" << level->PrefabAddress()
                              << "): " << result.failure;
  }
}

// L11: the bottom plank, tapped while covered, only shakes; once the planks above it are gone a
// tap on nothing must not take it (its selection ended with the next touch).
TEST_F(BundledLevelsTest, ACoveredPlankTappedEarlyIsNotTakenByATapElsewhere) {
  std::string error;
  const auto levels = LoadBundledOrder(error);
  const auto l11 = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l->Id() == "L11"; });
  ASSERT_NE(l11, levels.end()) << error;
  auto script = FingerScript::Parse(R"({"steps": [{"wait": 20}, {"tap": [0.8, -2.39]}, {"wait": 30},
      {"tap": [1.6, -1]}, {"wait": 45}, {"tap": [0.8, 0.39]}, {"wait": 45}, {"tap": [4, 4]}, {"wait": 45}]})",
                                    "elsewhere.json", error);
  ASSERT_TRUE(script) << error;
  const auto result = PlayBundledLevel(**l11, *script, 60);
  EXPECT_FALSE(result.Won()) << "the tap on nothing took the last plank";
}

// Every level offers a hint for its main step, with a text the player can read.
TEST_F(BundledLevelsTest, EveryLevelHasAHintThatShows) {
  std::string error;
  const auto levels = LoadBundledOrder(error);
  ASSERT_FALSE(levels.empty()) << error;
  const auto texts = ServiceLocator::GetService<Kel::Localization::ILocalizationService>();
  ASSERT_TRUE(texts);
  for (const auto& level : levels) {
    auto prefab = Engine::Template::Load(level->PrefabAddress());
    ASSERT_TRUE(prefab) << level->Id();
    auto root = Engine::Instantiate(*prefab);
    // On the root, where the game scene looks for it.
    auto hints = root->GetComponent<Games::HintPlayer>();
    ASSERT_TRUE(hints && hints->HasHint()) << level->Id() << " has no hint";
    const std::string key = "hint_" + level->Id();
    EXPECT_NE(texts->GetLocalizedString(key), key) << level->Id() << ": no text for " << key;
    auto shown = hints->ShowNextHint();
    StepFrames(2);
    EXPECT_TRUE(shown.IsCompletedSuccessfully()) << level->Id();
    Engine::Object::Destroy(root);
    StepFrames(1);
  }
}

// The scripts do the winning: left alone, every level waits for its player, and the failure
// names the frame it got stuck at. Playing the whole list twice gives the same frames.
TEST_F(BundledLevelsTest, NoLevelWinsWithoutItsPlayerAndPlaysRepeat) {
  std::string error;
  const auto levels = LoadBundledOrder(error);
  ASSERT_FALSE(levels.empty()) << error;
  auto idle = FingerScript::Parse(R"({"steps": [{"wait": 30}]})", "idle.json", error);
  ASSERT_TRUE(idle) << error;
  for (const auto& level : levels) {
    const auto result = PlayBundledLevel(*level, *idle, 60);
    EXPECT_FALSE(result.Won()) << level->Id() << " won with nobody playing";
    EXPECT_NE(result.failure.find("stuck at frame 30"), std::string::npos) << level->Id() << ": " << result.failure;
  }
  for (const auto& level : levels) {
    const auto first = PlayBundledLevel(*level);
    const auto second = PlayBundledLevel(*level);
    EXPECT_EQ(first.frames, second.frames) << level->Id();
    EXPECT_EQ(first.outcome.wins, second.outcome.wins) << level->Id();
  }
}

}  // namespace
