/*
 * Plays whole levels written as JSON templates and follows their scripts frame by frame. SetUp
 * registers the counter type and writes both templates to a temporary content root; each test then
 * spawns a copy, starts its Timeline and steps 100 ms frames. The expected results depend on the
 * ids and delays in the scripts, so a change to the JSON text can shift the frame counts in the
 * tests. Log counts tell a script that was cancelled, which logs an exception, from one that ran
 * through.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/registry/type_builder.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/control_flow/parallel.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/control_flow/timed_waits.hpp"
#include "visualflow/control_flow/wait.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::ControlFlow;
using Engine::LogLevel;
using Engine::Ref;
using VisualFlow::Timelines::Timeline;
using VisualFlow::Timelines::TimelineReset;

// A template-call target: counts the calls the level's events make.
class Counter : public Engine::Component {
 public:
  // Reached by name through the type registry, from the onExit entry in the level's JSON, and not
  // called from C++.
  void Hit() { ++hits; }
  int hits = 0;
};

// A level as content holds it: the timeline on the root, the script below it. The script waits
// 200 ms, then plays a sound after 100 ms while it waits for a condition, then runs a bonus step
// only if the intro is done; its exit event calls the counter.
constexpr const char* kLevel = R"({
  "name": "Level",
  "components": [
    {"type": "VisualFlow.Timelines.Timeline", "fields": {"startingAction": "script"}},
    {"type": "VisualFlow.Timelines.TimelineReset", "fields": {"startingActions": "script"}}
  ],
  "children": [
    {"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script",
       "fields": {"onExit": [{"target": "counter", "method": "Hit"}]}}],
     "children": [
       {"name": "Intro", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "id": "intro", "fields": {"ms": 200}}]},
       {"name": "Together", "components": [{"type": "VisualFlow.ControlFlow.Parallel"}], "children": [
         {"name": "Pop", "components": [
           {"type": "VisualFlow.ControlFlow.WaitMsPlaySound", "fields": {"ms": 100, "soundFx": "SFX_Pop"}}]},
         {"name": "Until", "components": [
           {"type": "VisualFlow.ControlFlow.WaitCondition", "fields": {"condition": "shown"}},
           {"type": "VisualFlow.Conditions.IsSceneObjectActive", "id": "shown", "fields": {"sceneObjects": ["door"]}}]}
       ]},
       {"name": "Door", "id": "door"},
       {"name": "Check", "components": [{"type": "VisualFlow.ControlFlow.CheckActionComplete",
         "fields": {"completedAction": "intro", "executedAction": "bonus", "not": false}}]},
       {"name": "Switched off", "active": false, "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 5000}}]}
     ]},
    {"name": "Bonus", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "id": "bonus", "fields": {"ms": 100}}]},
    {"name": "Counter", "components": [{"type": "VisualFlowTests.Counter", "id": "counter"}]}
  ]
})";

// The rest of the flow steps as content writes them.
constexpr const char* kFlowLevel = R"({
  "name": "Flow",
  "components": [{"type": "VisualFlow.Timelines.Timeline", "fields": {"startingAction": "script"}}],
  "children": [
    {"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script"}], "children": [
      {"name": "Wait", "components": [{"type": "VisualFlow.ControlFlow.Wait", "fields": {"waitAction": "target"}}],
       "children": [
         {"name": "Ticks", "components": [{"type": "VisualFlow.ControlFlow.Loop", "fields": {"loopAction": "tick"}}],
          "children": [{"name": "Tick", "components": [
            {"type": "VisualFlow.ControlFlow.WaitMs", "id": "tick", "fields": {"ms": 100}}]}]},
         {"name": "Target", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "id": "target", "fields": {"ms": 300}}]}
       ]},
      {"name": "Any", "components": [{"type": "VisualFlow.ControlFlow.WaitAny"}], "children": [
        {"name": "Never", "components": [
          {"type": "VisualFlow.ControlFlow.WaitCondition", "fields": {"condition": "never"}},
          {"type": "VisualFlow.Conditions.AlwaysTrue", "id": "yes"},
          {"type": "VisualFlow.Conditions.Invert", "id": "never", "fields": {"condition": "yes"}}]},
        {"name": "Soon", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 100}}]}
      ]},
      {"name": "Delete", "components": [{"type": "VisualFlow.ControlFlow.WaitDelete", "id": "delete",
         "fields": {"waitAction": "final"}}], "children": [
        {"name": "Piece", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 0}}]},
        {"name": "Release", "components": [{"type": "VisualFlow.ControlFlow.CompleteAction", "fields": {"action": "tick"}}]},
        {"name": "Final", "components": [
          {"type": "VisualFlow.ControlFlow.WaitCondition", "id": "final", "fields": {"condition": "notNo"}},
          {"type": "VisualFlow.Conditions.AlwaysFalse", "id": "no"},
          {"type": "VisualFlow.Conditions.Invert", "id": "notNo", "fields": {"condition": "no"}}]}
      ]}
    ]}
  ]
})";

class TimelineTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    // The template names this type and its method as strings, so both must be registered before a
    // level is loaded.
    Engine::TypeRegistry::Instance()
        .Register<Counter>("VisualFlowTests.Counter")
        .Base<Engine::Component>()
        .Method("Hit", &Counter::Hit);
    UseTempContentRoot();
    WriteContent("levels/level_test.json", kLevel);
    WriteContent("levels/level_flow.json", kFlowLevel);
  }

  // The path leaves out the .json ending. A failed load is recorded as a test failure and gives an
  // empty reference, so a caller has to check the result before using it.
  Ref<Engine::SceneObject> SpawnLevel(const char* path = "levels/level_test") {
    auto level = Engine::Template::Load(path);
    EXPECT_TRUE(level);
    if (!level) return {};
    return Engine::Instantiate(*level);
  }

  // Looks at direct children only and returns the first with that name, or an empty reference if
  // there is none. Deeper nodes take nested calls, one for each level.
  static Ref<Engine::SceneObject> Child(const Ref<Engine::SceneObject>& parent, const std::string& name) {
    auto& t = parent->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
      if (t.GetChild(i).GetSceneObject().Name() == name) return t.GetChild(i).GetSceneObject().SelfRef();
    return {};
  }
};

TEST_F(TimelineTest, ALevelTemplatePlaysItsScriptToTheEnd) {
  auto level = SpawnLevel();
  ASSERT_TRUE(level);
  auto timeline = level->GetComponent<Timeline>();
  auto script = Child(level, "Script")->GetComponent<Sequence>();
  auto counter = Child(level, "Counter")->GetComponent<Counter>();
  auto bonus = Child(level, "Bonus")->GetComponent<WaitMs>();
  // Intro, Together and Check remain: of the five children, the door has no action and the last is
  // inactive.
  ASSERT_EQ(script->Actions().size(), 3u) << "the switched-off child and the door are not steps";

  auto play = timeline->Play();
  // The intro uses up both frames (200 ms); the sound's own 100 ms only start once the intro is
  // done.
  StepFrames(2, 0.1f);
  EXPECT_TRUE(Audio().played.empty());
  // In the third frame the sound plays and the door, active from the start, satisfies the
  // condition, so Together ends; Check finds the intro done and starts the bonus in that same
  // frame.
  StepFrames(1, 0.1f);
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Pop"}));
  EXPECT_TRUE(bonus->IsExecuting());
  EXPECT_FALSE(play.IsCompleted());
  // The fourth frame completes the bonus's 100 ms, which ends Check, the sequence and the
  // timeline's run together.
  StepFrames(1, 0.1f);
  ASSERT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_TRUE(script->Completed());
  EXPECT_TRUE(bonus->Completed());
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error) + LogCapture().Count(LogLevel::Exception), 0u);

  // Dispose drops the run-time listeners; the template's calls belong to the level and stay.
  int runtimeCalls = 0;
  script->OnExitEvent().AddListener([&] { ++runtimeCalls; });
  script->Dispose();
  auto reset = level->GetComponent<TimelineReset>()->PlayResets();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "timeline reset + Script"));
  // The reset runs the script again from its start, so it needs the same four frames as the first
  // play.
  StepFrames(4, 0.1f);
  ASSERT_TRUE(reset.IsCompletedSuccessfully());
  EXPECT_EQ(counter->hits, 2);
  EXPECT_EQ(runtimeCalls, 0);
}

// Wait ends after 300 ms with its target and stops the 100 ms loop beside it. WaitAny then ends
// through its 100 ms child, since the other child's condition inverts AlwaysTrue and stays false.
// WaitDelete runs its two listed steps and waits for Final, whose condition inverts AlwaysFalse
// and so holds at the first poll.
TEST_F(TimelineTest, EveryFlowStepStandsInATemplate) {
  auto level = SpawnLevel("levels/level_flow");
  ASSERT_TRUE(level);
  auto play = level->GetComponent<Timeline>()->Play();
  // Twenty frames are 2 s, more than the script needs, and keep a step that never ends from
  // hanging the test.
  for (int frame = 0; frame < 20 && !play.IsCompleted(); ++frame) StepFrames(1, 0.1f);
  ASSERT_TRUE(play.IsCompletedSuccessfully());
  auto waitDelete = Child(Child(level, "Script"), "Delete")->GetComponent<WaitDelete>();
  // Final is also a child of this node, but as the waitAction it is not listed among the steps.
  EXPECT_EQ(waitDelete->ActionsName(), (std::vector<std::string>{"Piece", "Release"}));
  // The loop was stopped by the Wait's own source (logged by the loop); nothing else complained.
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(TimelineTest, CancelBeforePlayRunsTheTreeWithACancelledToken) {
  auto level = SpawnLevel();
  ASSERT_TRUE(level);
  auto timeline = level->GetComponent<Timeline>();
  auto script = Child(level, "Script");
  int enters = 0;
  script->GetComponent<Sequence>()->OnEnterEvent().AddListener([&] { ++enters; });
  timeline->Cancel();
  // Cancelling twice, with nothing running yet, must have the same effect as cancelling once.
  timeline->Cancel();

  auto play = timeline->Play();
  ASSERT_TRUE(play.IsCompletedSuccessfully()) << "the first wait ends at once and the sequence stops";
  // The cancelled token does not keep the sequence from being entered; it stops only after its
  // first step.
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(Child(script, "Intro")->GetComponent<WaitMs>()->Completed());
  EXPECT_FALSE(Child(script, "Together")->GetComponent<Parallel>()->IsExecuting());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(Audio().played.empty());
}

TEST_F(TimelineTest, CancelDuringARunAndDespawnStopTheScript) {
  auto level = SpawnLevel();
  ASSERT_TRUE(level);
  auto timeline = level->GetComponent<Timeline>();
  auto play = timeline->Play();
  // Leaves the intro at 100 of its 200 ms, so the cancel falls inside a wait.
  StepFrames(1, 0.1f);
  timeline->Cancel();
  EXPECT_FALSE(play.IsCompleted()) << "Cancel only sets the request";
  StepFrames(1, 0.1f);
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);

  // A copy despawned mid-run: its script stops at its next update and reaches no exit event.
  auto second = SpawnLevel();
  auto run = second->GetComponent<Timeline>()->Play();
  StepFrames(1, 0.1f);
  Engine::Object::Destroy(second);
  // Ten frames are more than twice the four that a full run takes, so silence after them shows
  // that the script really stopped.
  StepFrames(10, 0.1f);
  // Destroying the level ends the run as cancelled, whereas Timeline::Cancel above let it
  // complete.
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_TRUE(Audio().played.empty());

  auto empty = Node("empty")->AddComponent<Timeline>();
  // With no starting action the run is already faulted when Play returns, without a frame being
  // stepped.
  auto missing = empty->Play();
  ASSERT_TRUE(missing.IsFaulted());
  EXPECT_THROW(missing.GetResult(), Engine::NullReferenceException);
}

}  // namespace
