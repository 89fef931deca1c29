/*
 * Tests the steps that end a level: those that announce or finish within a single call, and the
 * play-again step that waits for an answer. Announcements and answers go through the static
 * Messenger, so a listener stays until it is removed. The waiting step listens while it runs,
 * polls its flag as frames pass, and on a true answer starts the replay chain. Most of the
 * play-again checks are about what remains after a run ends, is cancelled, or loses its level: no
 * listener, no poll and no set flag.
 */
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "games/level_end/level_end_actions.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Kel::EventSystem::Callback;
using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;

// Adds nothing to the fixture; it gives the suite its name and serves as the base of the
// play-again tests.
class LevelEndTest : public LevelFlowTest {};

TEST_F(LevelEndTest, TheOneFrameStepsAnnounceAndCompleteAtOnce) {
  int wins = 0, bonuses = 0;
  // The callbacks are kept in named objects because the same ones are needed again to remove the
  // listeners.
  const Callback<> onWin([&wins] { ++wins; });
  const Callback<> onBonus([&bonuses] { ++bonuses; });
  Messenger::AddListener(EventKey::LevelWin, onWin);
  Messenger::AddListener(EventKey::LevelCompleteBonus, onBonus);
  auto level = Engine::SceneObject::Create("Level");
  auto win = level->AddComponent<Games::LevelWin>();
  auto stage = level->AddComponent<Games::PlayCompleteStage>();
  stage->CheckComplete = true;
  stage->IndexStage = 3;
  // `win` is listed twice on purpose: a step that has already completed announces again when it is
  // run again, which is why two wins are expected from one component.
  const std::vector<Ref<VisualFlow::Actions::VisualAction>> steps = {win,
                                                                     win,
                                                                     level->AddComponent<Games::LevelBonusComplete>(),
                                                                     level->AddComponent<Games::LevelLose>(),
                                                                     stage,
                                                                     level->AddComponent<Games::ShowPopupContinue>()};
  for (const auto& step : steps) {
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
  }
  EXPECT_EQ(wins, 2);
  EXPECT_EQ(bonuses, 1);
  // The callbacks refer to counters local to this test, so they must be gone from the messenger
  // before the test returns.
  Messenger::RemoveListener(EventKey::LevelWin, onWin);
  Messenger::RemoveListener(EventKey::LevelCompleteBonus, onBonus);
}

// A level with a play-again step whose replay is a hand step below a reset.
class WaitPlayAgainTest : public LevelEndTest {
 protected:
  // Builds the chain a true answer follows: the wait step runs `reset`, and `reset` starts
  // `replay`. A completed `replay` therefore shows that the whole chain ran.
  void SetUp() override {
    LevelEndTest::SetUp();
    level = Engine::SceneObject::Create("Level");
    auto replayObject = Engine::SceneObject::Create("Replay", &level->GetTransform());
    replay = replayObject->AddComponent<HandStep>();
    auto reset = level->AddComponent<VisualFlow::Timelines::TimelineReset>();
    reset->startingActions = replay;
    wait = level->AddComponent<Games::WaitPlayAgain>();
    wait->choiceTrue = reset;
  }
  static void Answer(bool value) { Messenger::Broadcast(EventKey::PlayLevelAgain, value); }

  Ref<Engine::SceneObject> level;
  Ref<HandStep> replay;
  Ref<Games::WaitPlayAgain> wait;
};

TEST_F(WaitPlayAgainTest, WaitsForTrueThenStartsTheReplay) {
  auto run = wait->Execute({});
  // A false answer is not an end: the step keeps polling and logs a false predicate.
  Answer(false);
  StepFrames(3);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(LogCapture().Contains("PredicateFalse"));
  Answer(true);
  // The answer only sets the flag; the run notices it at its next poll, hence one frame.
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(replay->Completed());
  EXPECT_TRUE(LogCapture().Contains("timeline reset + Replay"));
  // The flag is down again after the run, otherwise a second run would finish on the old answer.
  EXPECT_FALSE(wait->playAgain);

  // The run's listener left with the run: a later answer reaches nothing, and a second run adds
  // exactly one listener again.
  Answer(true);
  EXPECT_FALSE(wait->playAgain);
  auto again = wait->Execute({});
  Answer(true);
  StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(WaitPlayAgainTest, ACancelledRunStopsPollingAndStopsListening) {
  Engine::CancellationTokenSource script;
  auto run = wait->Execute(script.Token());
  StepFrames(1);
  script.Cancel();
  StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  // The polls before the cancellation were logged too. Clearing them makes the search below find
  // only polls made afterwards.
  LogCapture().Clear();
  StepFrames(3);
  EXPECT_FALSE(LogCapture().Contains("Predicate")) << "no poll after the cancellation";
  Answer(true);
  // A listener left behind by the cancelled run would have set this flag.
  EXPECT_FALSE(wait->playAgain);
  EXPECT_FALSE(replay->Completed());
}

TEST_F(WaitPlayAgainTest, ADespawnedLevelIsNeverCalledBack) {
  auto run = wait->Execute({});
  StepFrames(1);
  // The wait step is destroyed with its level in the middle of its run, so both its polling and
  // its listener have to end without a cancel from the test.
  Engine::Object::DestroyImmediate(level);
  StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  Answer(true);  // must not reach the destroyed step
  StepFrames(2);
  EXPECT_FALSE(LogCapture().Contains("timeline reset"));
}

}  // namespace
