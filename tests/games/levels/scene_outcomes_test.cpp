#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "games/game_road/game_road.hpp"
#include "games/game_scene/game_scene.hpp"
#include "games/level_scripts/bundled_levels.hpp"
#include "games/level_scripts/scene_scripted_play.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/games/games_fixture.hpp"

namespace {

using Games::LevelScripts::FingerScript;
using Games::LevelScripts::FingerScriptPlayer;
using Kel::EventSystem::Messenger;

// The shipped game booted headless; the outcomes a player meets besides a plain win, each played
// with recorded fingers through the game scene.
class SceneOutcomesTest : public GamesTests::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    auto boot = Games::GameRoad::BootGameScene();
    ASSERT_TRUE(boot) << boot.error;
    scene_ = boot.scene;
  }
  Games::GameScene& Scene() { return *scene_; }
  std::shared_ptr<const Games::LevelRuntime> Level(const std::string& id) {
    for (const auto& level : Scene().Services().LevelRepository->GetAll())
      if (level->Id() == id) return level;
    ADD_FAILURE() << "no level " << id;
    return nullptr;
  }
  static FingerScript Script(const std::string& relative) {
    std::string error;
    auto script = FingerScript::Load(relative, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : FingerScript{};
  }
  // Steps frames (fingers from `fingers` first, when given) until `done`; false after `frames`.
  static bool StepUntil(const std::function<bool()>& done, int frames, FingerScriptPlayer* fingers = nullptr) {
    for (int i = 0; i < frames && !done(); ++i) {
      if (fingers) fingers->InjectNextFrame();
      StepFrames(1);
    }
    return done();
  }
  int Wins() { return Scene().Stats().wins; }
  int Failures() { return Scene().Stats().failures; }

  Engine::Ref<Games::GameScene> scene_;
};

// Wrong swipes win nothing, and the level's countdown runs out: the level ends as failed.
TEST_F(SceneOutcomesTest, AScriptedLossEndsTheLevelAsFailed) {
  const auto level = Level("L02");
  ASSERT_TRUE(level);
  const auto result = Games::LevelScripts::PlayScriptedThroughScene(
      Scene(), *level, Script("levels/scripts/L02_lose.json"), level->CountDownTime() + 2.0);
  EXPECT_EQ(result.outcome.end, Games::SceneLevelOutcome::End::Failed) << result.failure;
  EXPECT_GE(result.outcome.seconds, level->CountDownTime());
  EXPECT_EQ(Wins(), 0);
  EXPECT_TRUE(LogCapture().Contains("[GameplayViewPresenter] time is up"));
}

// A countdown that runs out fails the level; a revive gives time back and the same level is then
// won by its own script.
TEST_F(SceneOutcomesTest, ARevivedLevelCanStillBeWon) {
  const auto level = Level("L02");
  ASSERT_TRUE(level);
  ASSERT_GT(level->CountDownTime(), 0.0f);
  std::string error;
  // One touch off every object starts the countdown, as a player's first touch does.
  auto idle = FingerScript::Parse(R"({"steps": [{"wait": 5}, {"tap": [-4, 7]}]})", "idle.json", error);
  ASSERT_TRUE(idle) << error;
  const auto lost = Games::LevelScripts::PlayScriptedThroughScene(Scene(), *level, *idle, level->CountDownTime() + 2.0);
  ASSERT_EQ(lost.outcome.end, Games::SceneLevelOutcome::End::Failed) << lost.failure;
  EXPECT_GE(lost.outcome.seconds, level->CountDownTime());

  Messenger::Broadcast<>("revive");
  const auto win = Script(Games::LevelScripts::FingerScriptPathOf(*level));
  FingerScriptPlayer fingers(win);
  EXPECT_TRUE(StepUntil([this] { return Wins() > 0; }, 600, &fingers)) << "the revived level was not won";
  EXPECT_EQ(Failures(), 1);
}

// A hint shows the level's own text; a skip moves the player past the level without playing it.
TEST_F(SceneOutcomesTest, AHintShowsItsTextAndASkipMovesOn) {
  const auto level = Level("L03");
  ASSERT_TRUE(level);
  Messenger::Broadcast<int>("playlv", level->Order());
  ASSERT_TRUE(StepUntil([this] { return static_cast<bool>(Scene().LevelRoot()); }, 120));
  StepFrames(10);
  Messenger::Broadcast<>("hint");
  StepFrames(2);
  EXPECT_TRUE(LogCapture().Contains("Drag the ball into the box.")) << "the hint dialog shows the level's hint";

  Messenger::Broadcast<>("skiplv");
  const auto& data = *Scene().Services().GameData;
  EXPECT_EQ(data.LastCompletedLevelOrder(), level->Order());
  EXPECT_EQ(data.CurrentLevelOrder(), level->Order() + 1);
  ASSERT_TRUE(StepUntil(
      [this, &level] { return Scene().CurrentLevel() && Scene().CurrentLevel()->Order() == level->Order() + 1; }, 120));
  EXPECT_EQ(Wins(), 0) << "a skip is no win";
}

}  // namespace
