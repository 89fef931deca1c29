/*
 * Checks when waits and the composites around them end, counted in simulated frames. Execute takes
 * a run as far as its first wait; StepFrames then moves the clock, and the tests read the run's
 * state and the action's flags between frames. With kStep frames, a 500 ms delay ends in the fifth
 * frame. A cancel shows differently in each kind of action, so the cancel tests look at the run,
 * the flags and the log separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/time.hpp"
#include "engine/tasks/cancellation.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/conditions/visual_condition.hpp"
#include "visualflow/control_flow/parallel.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/control_flow/timed_waits.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::ControlFlow;
using namespace VisualFlow::Conditions;
using Engine::CancellationTokenSource;
using Engine::LogLevel;
using Engine::Ref;
using VisualFlow::Actions::VisualAction;

class TimedWaitsTest : public TestSupport::VisualFlowTest {
 protected:
  void TearDown() override {
    // The time scale is global state: a test that stops while it is 0 would otherwise freeze the
    // delays of later tests.
    Engine::Time::SetTimeScale(1.0f);
    VisualFlowTest::TearDown();
  }
};

constexpr float kStep = 0.1f;  // 100 ms frames keep the expected frame counts readable

// Names the wait after its delay, such as wait500. Given a parent, it becomes a child step for the
// composite on that node; without one it stands alone.
Ref<WaitMs> WaitOf(int ms, const Ref<Engine::SceneObject>& parent = {}) {
  auto wait = Step<WaitMs>("wait" + std::to_string(ms), parent);
  wait->ms = ms;
  return wait;
}

// Each row starts one action on the simulated clock (100 ms frames) and names the frame in
// which it ends; `onFrame` runs before each frame is stepped.
TEST_F(TimedWaitsTest, TimingTable) {
  struct Row {
    std::string name;
    std::function<Ref<VisualAction>()> build;
    int endsAfterFrames;  // 0: ends inside the starting call
    bool fails = false;
    std::function<void(int frame)> onFrame = nullptr;
  };
  const Row rows[] = {
      {"Parallel of 1000 and 3000 ms ends at 3000 ms",
       [] {
         auto root = Node("parallel");
         WaitOf(1000, root);
         WaitOf(3000, root);
         return Ref<VisualAction>(root->AddComponent<Parallel>());
       },
       30},
      {"WaitAny of 500 and 2000 ms ends at 500 ms",
       [] {
         auto root = Node("any");
         WaitOf(500, root);
         WaitOf(2000, root);
         return Ref<VisualAction>(root->AddComponent<WaitAny>());
       },
       5},
      {"WaitMs 1000 with the time scale 0 for 2 s in the middle ends at 3 s",
       [] { return Ref<VisualAction>(WaitOf(1000)); }, 30, false,
       [](int frame) {
         // Frames 0 to 4 count 500 ms, frames 5 to 24 add nothing, and frames 25 to 29 supply the
         // other 500 ms, which makes 30 frames.
         if (frame == 5) Engine::Time::SetTimeScale(0.0f);
         if (frame == 25) Engine::Time::SetTimeScale(1.0f);
       }},
      {"WaitMs 0 ends in the next update", [] { return Ref<VisualAction>(WaitOf(0)); }, 1},
      {"WaitMs negative fails at once", [] { return Ref<VisualAction>(WaitOf(-1)); }, 0, true},
      {"WaitMsPlaySound negative fails at once",
       [] {
         auto wait = Step<WaitMsPlaySound>("sound");
         wait->ms = -5;
         return Ref<VisualAction>(wait);
       },
       0, true},
      {"WaitCondition over AlwaysTrue ends in the next update",
       [] {
         auto wait = Step<WaitCondition>("condition");
         wait->condition = wait->GetSceneObject().AddComponent<AlwaysTrue>();
         return Ref<VisualAction>(wait);
       },
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto action = row.build();
    // A rejected delay leaves the run completed here already, so the loop below is skipped and
    // frames stays 0.
    auto run = action->Execute({});
    int frames = 0;
    // The cap turns a wait that never ends into a failed count instead of a hung test; the longest
    // row needs 30 frames.
    while (!run.IsCompleted() && frames < 100) {
      if (row.onFrame) row.onFrame(frames);
      StepFrames(1, kStep);
      ++frames;
    }
    EXPECT_EQ(frames, row.endsAfterFrames);
    if (row.fails) {
      ASSERT_TRUE(run.IsFaulted());
      EXPECT_THROW(run.GetResult(), std::invalid_argument);
    } else {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      EXPECT_TRUE(action->Completed());
    }
  }
}

// WaitAny returns with its first finished child and leaves the other running: after 5 frames the
// 2000 ms wait is still executing, and 15 more bring it to its own end at frame 20.
TEST_F(TimedWaitsTest, TheSlowerChildOfWaitAnyStillEnds) {
  auto root = Node("any");
  WaitOf(500, root);
  auto slow = WaitOf(2000, root);
  auto waitAny = root->AddComponent<WaitAny>();
  auto run = waitAny->Execute({});
  StepFrames(5, kStep);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(slow->IsExecuting());
  StepFrames(15, kStep);
  EXPECT_TRUE(slow->Completed());
}

TEST_F(TimedWaitsTest, ParallelCancelledHalfWayCompletesAtOnceWithoutALog) {
  auto root = Node("parallel");
  WaitOf(1000, root);
  WaitOf(3000, root);
  auto parallel = root->AddComponent<Parallel>();
  CancellationTokenSource source;
  auto run = parallel->Execute(source.Token());
  StepFrames(5, kStep);
  source.Cancel();
  // No frame is stepped after Cancel: the Parallel completes inside that call and does not wait
  // for its children to notice.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Gives the children their updates after the cancel, so that anything they logged would be
  // counted below.
  StepFrames(2, kStep);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error) + LogCapture().Count(LogLevel::Exception), 0u);
}

TEST_F(TimedWaitsTest, CancelledWaitsEndQuietlyAndTheSequenceAroundThemLogsOnce) {
  auto root = Node("seq");
  auto wait = WaitOf(1000, root);
  auto sound = Step<WaitMsPlaySound>("sound", root);
  sound->ms = 100;
  sound->soundFx = "SFX_Win";
  auto sequence = root->AddComponent<Sequence>();
  CancellationTokenSource source;
  auto run = sequence->Execute(source.Token());
  StepFrames(5, kStep);
  source.Cancel();
  EXPECT_TRUE(wait->IsExecuting()) << "noticed at the next update";
  StepFrames(1, kStep);
  // The wait ends as done; the sequence then stops before the sound step, logs the cancellation
  // once as an exception and completes without passing it on.
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(wait->Completed()) << "a cancelled WaitMs counts as done";
  EXPECT_EQ(sound->IsExecuting(), false);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  // Cancelled during its delay, the sound action plays nothing and counts as done.
  CancellationTokenSource soundSource;
  auto soundRun = sound->Execute(soundSource.Token());
  soundSource.Cancel();
  // Three frames are well past the 100 ms delay, so the silence comes from the cancel and not from
  // stopping early.
  StepFrames(3, kStep);
  EXPECT_TRUE(soundRun.IsCompletedSuccessfully());
  EXPECT_TRUE(sound->Completed());
  EXPECT_TRUE(Audio().played.empty());

  // Uncancelled, it plays once after its delay.
  auto played = sound->Execute({});
  StepFrames(1, kStep);
  EXPECT_TRUE(played.IsCompletedSuccessfully());
  // Comparing the whole list also rules out a second play and a late sound from the cancelled run
  // above.
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Win"}));

  // Without an audio service the sound step fails.
  Kel::Services::ServiceLocator::RemoveService<VisualFlow::Services::IAudioService>();
  auto orphan = sound->Execute({});
  StepFrames(1, kStep);
  EXPECT_TRUE(orphan.IsFaulted());
}

TEST_F(TimedWaitsTest, WaitConditionPollsFromTheNextUpdateAndPassesFailuresUp) {
  auto falseWait = Step<WaitCondition>("false");
  falseWait->condition = falseWait->GetSceneObject().AddComponent<AlwaysFalse>();
  CancellationTokenSource cancelled;
  cancelled.Cancel();
  EXPECT_TRUE(falseWait->Execute(cancelled.Token()).IsCanceled()) << "fails at once under a cancelled token";

  CancellationTokenSource source;
  auto run = falseWait->Execute(source.Token());
  StepFrames(3);
  EXPECT_FALSE(run.IsCompleted());
  source.Cancel();
  // Cancel only marks the token; the poll in the next frame is what ends the run.
  EXPECT_FALSE(run.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_TRUE(falseWait->IsExecuting()) << "a cancelled WaitCondition stays stopped";

  // A switch that the script flips: the wait ends in the update after the flip.
  auto target = Node("target", {}, false);
  auto activeWait = Step<WaitCondition>("active");
  auto rule = activeWait->GetSceneObject().AddComponent<IsSceneObjectActive>();
  rule->sceneObjects = {target};
  activeWait->condition = rule;
  auto waiting = activeWait->Execute({});
  StepFrames(2);
  // Flipped between two frames, so the run stays open until the next poll reads the condition.
  target->SetActive(true);
  EXPECT_FALSE(waiting.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(waiting.IsCompletedSuccessfully());

  auto missing = Step<WaitCondition>("missing");
  auto broken = missing->Execute({});
  // An absent condition is not noticed at the start: the run is open after Execute and fails at
  // the first poll.
  EXPECT_FALSE(broken.IsCompleted());
  StepFrames(1);
  ASSERT_TRUE(broken.IsFaulted());
  EXPECT_THROW(broken.GetResult(), Engine::NullReferenceException);
}

TEST_F(TimedWaitsTest, Conditions) {
  auto holder = Node("conditions");
  auto yes = holder->AddComponent<AlwaysTrue>();
  auto no = holder->AddComponent<Invert>();
  no->condition = yes;
  auto again = holder->AddComponent<Invert>();
  again->condition = no;
  EXPECT_FALSE(no->Check());
  EXPECT_TRUE(again->Check());
  EXPECT_THROW(holder->AddComponent<Invert>()->Check(), Engine::NullReferenceException);

  auto parent = Node("parent", {}, false);
  // Active by its own flag although its parent is switched off, the difference that the list
  // checks below rely on.
  auto underInactive = Node("child", parent);
  auto off = Node("off", {}, false);
  auto active = holder->AddComponent<IsSceneObjectActive>();
  EXPECT_TRUE(active->Check()) << "empty list";
  active->sceneObjects = {holder, underInactive};
  EXPECT_TRUE(active->Check()) << "the object's own flag counts, not its parents'";
  // One switched-off object fails the whole list, even between two active ones.
  active->sceneObjects = {holder, off, underInactive};
  EXPECT_FALSE(active->Check());
}

}  // namespace
