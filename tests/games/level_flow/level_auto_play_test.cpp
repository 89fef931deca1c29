/*
 * Plays small levels without a player's hand and checks the outcome that comes back: won,
 * cancelled, timed out, without a level player, or failed. Levels are written as JSON into a
 * temporary content root, loaded as templates and given to AutoPlayLevel, or instantiated first
 * and found by the LevelAutoPlay component. Playing advances with the frame loop, so the tests
 * step frames until the task or the harness is finished and then read the outcome. Problems with a
 * level arrive as values in that outcome and as log entries, while the task itself still completes
 * successfully.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/level_auto_play/level_auto_play.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"

namespace {

using namespace GamesTests;
using Games::AutoPlayOutcome;
using Kel::Services::ServiceLocator;

// A small level as content holds it: the level player on the root over a timeline whose script
// waits, switches an object, waits again and announces the win.
constexpr const char* kLevel = R"({
  "name": "Level",
  "components": [
    {"type": "Games.LevelPlayer", "fields": {"timeline": "timeline"}},
    {"type": "VisualFlow.Timelines.Timeline", "id": "timeline", "fields": {"startingAction": "script"}}
  ],
  "children": [
    {"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script"}], "children": [
      {"name": "Intro", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 200}}]},
      {"name": "Show", "components": [
        {"type": "VisualFlow.Actions.SetActiveMultipleSceneObjects", "fields": {"gos": ["door"], "active": true}}]},
      {"name": "Pause", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 100}}]},
      {"name": "Lose", "components": [{"type": "Games.LevelLose"}]},
      {"name": "Win", "components": [{"type": "Games.Actions.LevelComplete"}]}
    ]},
    {"name": "Door", "id": "door", "active": false}
  ]
})";

// A root with neither components nor children, so there is no level player to find.
constexpr const char* kNoPlayer = R"({"name": "Empty"})";

class LevelAutoPlayTest : public LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    // The temporary root has to be in place before the two writes, so that they and the later
    // loads use it.
    UseTempContentRoot();
    WriteContent("levels/level_auto.json", kLevel);
    WriteContent("levels/level_empty.json", kNoPlayer);
  }
  // The harness installs services of its own; leave none of them to later tests.
  void TearDown() override {
    ServiceLocator::RemoveService<Kel::Pools::IPoolService>();
    ServiceLocator::RemoveService<Kel::Localization::ILocalizationService>();
    LevelFlowTest::TearDown();
  }

  // Steps one frame at a time and stops as soon as the play ends, or after `frames` steps. Result
  // is read only from a task that succeeded; otherwise the test is marked failed and a default
  // outcome is returned, so the caller's own checks can still run.
  static AutoPlayOutcome Finish(Engine::Task<AutoPlayOutcome>& play, int frames = 120) {
    for (int i = 0; i < frames && !play.IsCompleted(); ++i) StepFrames(1);
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    return play.IsCompletedSuccessfully() ? play.Result() : AutoPlayOutcome{};
  }
};

TEST_F(LevelAutoPlayTest, PlaysALoadedTemplateToItsWin) {
  auto level = Engine::Template::Load("levels/level_auto");
  ASSERT_TRUE(level);
  auto play = Games::AutoPlayLevel(*level);
  EXPECT_FALSE(play.IsCompleted()) << "the script waits on the frame loop";
  const auto outcome = Finish(play);
  // The script runs a LevelLose step just before its LevelComplete step, and the play still counts
  // as completed and won: the lose step does not stop the sequence.
  EXPECT_EQ(outcome.end, AutoPlayOutcome::End::Completed);
  EXPECT_EQ(outcome.wins, 1);
  EXPECT_TRUE(outcome.Won());
  EXPECT_TRUE(outcome.error.empty());
}

TEST_F(LevelAutoPlayTest, TheSceneComponentRegistersItsServicesAndPlaysTheFirstLevel) {
  auto level = Engine::Template::Load("levels/level_auto");
  ASSERT_TRUE(level);
  // Both levels must exist before the harness is added, because it has already chosen its level
  // root when AddComponent returns. The checks below rely on this and step no frame before them.
  auto first = Engine::Instantiate(*level);
  auto second = Engine::Instantiate(*level);
  auto harness = Engine::SceneObject::Create("AutoPlay")->AddComponent<Games::LevelAutoPlay>();
  EXPECT_TRUE(ServiceLocator::GetService<Kel::Pools::IPoolService>());
  EXPECT_TRUE(ServiceLocator::GetService<Kel::Localization::ILocalizationService>());
  EXPECT_TRUE(ServiceLocator::GetService<VisualFlow::Services::IAudioService>());
  EXPECT_TRUE(ServiceLocator::GetService<VisualFlow::Services::IVibrationService>());
  ASSERT_TRUE(ServiceLocator::GetService<VisualFlow::Services::DialogManager>());
  ASSERT_TRUE(harness->levelRoot);
  EXPECT_TRUE(&harness->levelRoot->GetSceneObject() == first.Get());

  // The bound turns a harness that never finishes into a failed assertion instead of an endless
  // loop.
  for (int i = 0; i < 120 && !harness->Finished(); ++i) StepFrames(1);
  ASSERT_TRUE(harness->Finished());
  EXPECT_TRUE(harness->Outcome().Won());
  // Only the first level found was played: the second's door was never switched on.
  EXPECT_TRUE(first->GetTransform().GetChild(1).GetSceneObject().ActiveSelf());
  EXPECT_FALSE(second->GetTransform().GetChild(1).GetSceneObject().ActiveSelf());
}

TEST_F(LevelAutoPlayTest, ACancelledOrMissingLevelIsReportedNotThrown) {
  auto level = Engine::Template::Load("levels/level_auto");
  ASSERT_TRUE(level);
  auto instance = Engine::Instantiate(*level);
  // Passing an instance instead of the template lets the test reach the level player and cancel it
  // from outside.
  auto play = Games::AutoPlayLevel(instance);
  StepFrames(2);
  instance->GetComponent<Games::LevelPlayer>()->Cancel();
  const auto cancelled = Finish(play);
  EXPECT_EQ(cancelled.wins, 0) << "a cancelled script never reaches its win";
  EXPECT_FALSE(cancelled.Won());

  // A level still running at the time limit (it needs 0.3 s) is cancelled and reported so.
  auto limited = Games::AutoPlayLevel(*level, 0.1);
  // The limit of 0.1 s falls inside the 200 ms Intro wait, so the script is stopped well before
  // its last step.
  const auto late = Finish(limited);
  EXPECT_EQ(late.end, AutoPlayOutcome::End::TimedOut);
  EXPECT_EQ(late.wins, 0);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "still running after"));
  // A level that ends in time is not touched by its limit.
  auto inTime = Games::AutoPlayLevel(*level, 5.0);
  EXPECT_TRUE(Finish(inTime).Won());

  auto empty = Engine::Template::Load("levels/level_empty");
  ASSERT_TRUE(empty);
  auto nothing = Games::AutoPlayLevel(*empty);
  // One frame is enough here, as there is no script to wait for.
  const auto missing = Finish(nothing, 1);
  EXPECT_EQ(missing.end, AutoPlayOutcome::End::NoLevelPlayer);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "no active LevelPlayer"));

  // A level player without its timeline fails its play; the harness reports the failure.
  auto broken = Engine::SceneObject::Create("Broken")->AddComponent<Games::LevelPlayer>();
  auto failing = Games::AutoPlayLevel(broken);
  // Finish expects a successful task even here: the failure travels in `end` and `error`, not as
  // an exception from the play.
  const auto failed = Finish(failing, 1);
  EXPECT_EQ(failed.end, AutoPlayOutcome::End::Failed);
  // The message has to mention the field that was left unset, so that a broken level can be
  // traced.
  EXPECT_NE(failed.error.find("timeline"), std::string::npos);
}

}  // namespace
