#include "games/game_road/game_road.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "games/game_context/game_context.hpp"
#include "games/game_scene/scene_level_play.hpp"
#include "games/level_scripts/bundled_levels.hpp"
#include "games/level_scripts/finger_script.hpp"
#include "games/level_scripts/scene_scripted_play.hpp"
#include "games/presenter/game_presenter.hpp"
#include "games/presenter/stand_in_screens.hpp"
#include "games/screens/screen_presenters.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/games/games_fixture.hpp"

namespace {

using Games::GameRoad::BootGameScene;
using Games::GameRoad::BootOptions;
using Games::LevelScripts::FingerScript;
using Games::LevelScripts::FingerScriptPlayer;

// The shipped scene booted on the real content, as a player's start boots it.
class GameRoadTest : public GamesTests::GamesTest {
 protected:
  // How many times the splash has begun the boot sequence.
  std::size_t BootSequences() {
    const auto lines = LogCapture().Messages(Engine::LogLevel::Info);
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("[SplashViewPresenter] Load: CheckForUpdate") != std::string::npos;
    }));
  }
  static Games::GameContext& Context() { return *Engine::SceneObject::FindObjectOfType<Games::GameContext>(); }
  static Games::GamePresenter& Presenter(Games::GameScene& scene) {
    return *scene.ScenePresenter().As<Games::GamePresenter>();
  }
  template <class T>
  static std::shared_ptr<T> Screen(Games::GameScene& scene) {
    return Games::Screens::FindViewPresenter<T>(Presenter(scene));
  }
  // Steps frames until `done` holds; false when it still does not after `seconds`.
  static bool StepUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& before = {}) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      if (before) before();
      StepFrames(1);
    }
    return done();
  }
  static FingerScript LevelOneScript() {
    std::string error;
    auto script = FingerScript::Load("levels/scripts/L01.json", error);
    EXPECT_TRUE(script) << error;
    return script ? *script : FingerScript{};
  }
};

// Boot, play the first bundled level with its recorded fingers through the scene, and boot again
// after an engine reset: the catalogue holds the shipped levels, the boot runs once per start,
// the win moves the player on, and the second start finds the progress in the save.
TEST_F(GameRoadTest, BootsPlaysLevelOneAndBootsAgainWithTheProgressSaved) {
  std::string error;
  const auto bundled = Games::LevelScripts::LoadBundledOrder(error);
  ASSERT_GE(bundled.size(), 8u) << error;

  auto boot = BootGameScene();
  ASSERT_TRUE(boot) << boot.error;
  auto& scene = *boot.scene;
  EXPECT_TRUE(Context().IsInitialized());
  EXPECT_EQ(BootSequences(), 1u);
  const auto catalogue = scene.Services().LevelRepository;
  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->GetAll().size(), bundled.size());
  for (std::size_t i = 0; i < bundled.size(); ++i)
    EXPECT_EQ(catalogue->GetAll()[i]->PrefabAddress(), bundled[i]->PrefabAddress());
  // The logging home screen waits for the caller: nothing has started.
  EXPECT_EQ(scene.Stats().starts, 0);
  EXPECT_TRUE(Screen<Games::Screens::HomeViewPresenter>(scene)->IsShowing());

  const FingerScript script = LevelOneScript();
  FingerScriptPlayer fingers(script);
  Games::SceneLevelPlayOptions options;
  options.beforeFrame = [&fingers](int) { fingers.InjectNextFrame(); };
  const auto outcome = Games::PlayLevelThroughScene(scene, *catalogue->GetByOrder(1), false, options);
  EXPECT_EQ(outcome.end, Games::SceneLevelOutcome::End::Won) << "after " << outcome.frames << " frames";
  auto data = scene.Services().GameData;
  EXPECT_EQ(data->LastCompletedLevelOrder(), 1);
  EXPECT_EQ(data->CurrentLevelOrder(), 2);
  EXPECT_GE(data->LevelTop(), 2);

  Engine::Player::Reset();
  auto again = BootGameScene();
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(BootSequences(), 2u);
  auto reloaded = again.scene->Services().GameData;
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded, data);
  EXPECT_EQ(reloaded->LastCompletedLevelOrder(), 1);
  EXPECT_EQ(reloaded->CurrentLevelOrder(), 2);
}

// With the stand-in screens the game plays on by itself, as in a window: home starts the current
// level, a win goes on to the next level and a failure replays the level, each after its delay.
TEST_F(GameRoadTest, StandInScreensCarryThePlayerFromLevelToLevel) {
  BootOptions options;
  options.screensPlayOn = true;
  auto boot = BootGameScene(options);
  ASSERT_TRUE(boot) << boot.error;
  auto& scene = *boot.scene;
  ASSERT_TRUE(StepUntil([&] { return scene.Stats().starts == 1; }, 2.0));
  EXPECT_EQ(scene.CurrentLevel()->Order(), 1);
  EXPECT_FALSE(Screen<Games::Screens::HomeViewPresenter>(scene)->IsShowing());

  const FingerScript script = LevelOneScript();
  FingerScriptPlayer fingers(script);
  ASSERT_TRUE(StepUntil([&] { return scene.Stats().wins == 1; }, 30.0, [&] { fingers.InjectNextFrame(); }));
  fingers.LiftAll();
  auto win = Screen<Games::Screens::WinViewPresenter>(scene);
  StepFrames(1);
  EXPECT_TRUE(win->IsShowing());
  // Not before its delay.
  StepSeconds(Games::kStandInScreenSeconds / 2);
  EXPECT_EQ(scene.Stats().starts, 1);
  ASSERT_TRUE(StepUntil([&] { return scene.Stats().starts == 2; }, 2.0));
  EXPECT_FALSE(win->IsShowing());
  EXPECT_EQ(scene.CurrentLevel()->Order(), 2);

  auto lose = Screen<Games::Screens::LoseViewPresenter>(scene);
  Kel::EventSystem::Messenger::Broadcast<>("lvfalse");
  EXPECT_TRUE(lose->IsShowing());
  ASSERT_TRUE(StepUntil([&] { return scene.Stats().starts == 3; }, 2.0));
  EXPECT_FALSE(lose->IsShowing());
  EXPECT_EQ(scene.CurrentLevel()->Order(), 2);
  EXPECT_EQ(scene.Services().GameData->LastCompletedLevelOrder(), 1);
}

// Where the scene's controller boots, a GameBoot does nothing and a second boot of the presenter
// is refused: the boot sequence runs once.
TEST_F(GameRoadTest, TheBootRunsOnceWhateverElseAsksForIt) {
  auto boot = BootGameScene();
  ASSERT_TRUE(boot) << boot.error;
  auto gameBoot = Engine::SceneObject::Create("LateBoot")->AddComponent<Games::GameBoot>();
  auto second = Presenter(*boot.scene).StartLoadingScene();
  StepFrames(2);
  EXPECT_TRUE(gameBoot->Finished());
  EXPECT_FALSE(gameBoot->Succeeded());
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.IsCompletedSuccessfully());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "[GamePresenter] The boot sequence runs once"));
  EXPECT_EQ(BootSequences(), 1u);
}

// A boot that cannot happen says why instead of stepping on.
TEST_F(GameRoadTest, ABootThatCannotHappenNamesTheCause) {
  struct Case {
    const char* scene;
    int maxFrames;
    const char* error;
  };
  const Case cases[] = {{"no_such_scene", 60, "could not be loaded"},
                        {"level_stage", 60, "has no game context"},
                        {"boot", 30, "not entered within 30 frames (the boot sequence is still running)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    BootOptions options;
    options.scene = c.scene;
    options.maxFrames = c.maxFrames;
    const auto result = BootGameScene(options);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  // The context of the cut-short boot is still alive: a boot without a reset is refused.
  const auto again = BootGameScene();
  EXPECT_FALSE(again);
  EXPECT_NE(again.error.find("reset the engine first"), std::string::npos) << again.error;
}

}  // namespace

namespace {

// Every bundled level, in playing order, is won through the booted scene with its finger script
// (the level that shows the first-play tutorial included).
TEST_F(GameRoadTest, EveryBundledLevelIsWonThroughTheScene) {
  auto boot = BootGameScene();
  ASSERT_TRUE(boot) << boot.error;
  auto& scene = *boot.scene;
  for (const auto& level : scene.Services().LevelRepository->GetAll()) {
    const auto result = Games::LevelScripts::PlayBundledLevelThroughScene(scene, *level);
    EXPECT_TRUE(result.Won()) << "level " << level->Order() << " '" << level->Id() << "' (" << level->PrefabAddress()
                              << "): " << result.failure;
  }
  EXPECT_EQ(scene.Services().GameData->LastCompletedLevelOrder(),
            static_cast<int>(scene.Services().LevelRepository->GetAll().size()));
  EXPECT_TRUE(LogCapture().Contains("[NewModeTutorial] StartTutorial"));
}

}  // namespace
