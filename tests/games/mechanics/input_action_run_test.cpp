/*
 * Checks how a mechanic's run, its routines and its reactions to a finger begin and end. A small
 * action runs through RunInputAction, and the number of touch handlers before, during and after
 * the run shows what was added and removed. Routines are started apart from the run, and their
 * frame counter is read after the run or the object ends. Tests compare handler counts with the
 * number taken in SetUp, so a handler that a test adds itself has to be removed before the final
 * comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/touch/touch.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace {

using Engine::Ref;
using Games::Mechanics::Handler;
using Games::Mechanics::RunInputAction;

// An input action as the mechanics write one: a finger down completes it, and its clean-up
// disables its selectable (here: counts).
class PressToComplete final : public VisualFlow::Actions::VisualAction {
 public:
  // Set by the finger and read by the run's check, which makes the finger handler and the waiting
  // run meet in this flag.
  bool completed = false;
  int downs = 0;
  int cleanUps = 0;
  // Left empty by default. A test sets it to make the check itself throw in the middle of a run.
  std::function<bool()> extraCheck;

  void OnFingerDown(Engine::Finger& /*finger*/) {
    ++downs;
    completed = true;
  }
  void OnFingerUpdate(Engine::Finger& /*finger*/) {}
  void OnFingerUp(Engine::Finger& /*finger*/) {}

  // Counts the frames a mechanic routine ran.
  Engine::Routine Blink(std::shared_ptr<int> frames) {
    for (;;) {
      ++*frames;
      // Gives control back until the next frame; without it the endless loop would never return.
      co_yield nullptr;
    }
  }

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    // The reset lets the same action run again; a flag left from an earlier run would satisfy the
    // check at once.
    completed = false;
    Games::Mechanics::FingerHandlers handlers;
    handlers.down = Handler(this, &PressToComplete::OnFingerDown);
    handlers.update = Handler(this, &PressToComplete::OnFingerUpdate);
    handlers.up = Handler(this, &PressToComplete::OnFingerUp);
    // The extra check is tested for emptiness first, since calling an empty std::function throws.
    // It also comes before the completed flag, so a throwing check fails the run whatever the flag
    // says.
    co_await RunInputAction(
        *this, std::move(handlers), [this] { return (extraCheck && extraCheck()) || completed; }, token,
        [this] { ++cleanUps; });
  }
};

// Adds up four touch events, including the tap that this action does not use, so a handler left on
// any of them changes the sum.
size_t Subscribed() {
  return Engine::Touch::OnFingerDown().Count() + Engine::Touch::OnFingerUpdate().Count() +
         Engine::Touch::OnFingerUp().Count() + Engine::Touch::OnFingerTap().Count();
}

class InputActionRunTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    action_ = Engine::SceneObject::Create("Mechanic")->AddComponent<PressToComplete>();
    // The baseline is taken after the camera and the action exist but before a run, so whatever
    // they subscribe on creation is not counted as part of a run.
    before_ = Subscribed();
  }

  Ref<PressToComplete> action_;
  size_t before_ = 0;
};

// The ways a run can end: by its own check, by its token, by an exception from the check, or by
// the loss of its object.
enum class Ending { Completed, Cancelled, Failed, Destroyed };

TEST_F(InputActionRunTest, EveryWayARunEndsRemovesItsHandlersAndCleansUpOnce) {
  struct Case {
    const char* name;
    Ending ending;
  };
  for (const Case c : {Case{"completed", Ending::Completed}, Case{"cancelled", Ending::Cancelled},
                       Case{"failed", Ending::Failed}, Case{"destroyed", Ending::Destroyed}}) {
    SCOPED_TRACE(c.name);
    // A fresh action for each case starts with zero counts and no extra check, which matters
    // because the last case destroys its object.
    action_ = Engine::SceneObject::Create("Mechanic")->AddComponent<PressToComplete>();
    Engine::CancellationTokenSource source;
    auto run = action_->Execute(source.Token());
    // The handlers are in place when Execute returns, before a frame has passed, so a finger in
    // the very next frame is not missed.
    EXPECT_EQ(Subscribed(), before_ + 3) << "down, update and up for the run";
    TestSupport::EngineTest::StepFrames(2);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_EQ(action_->cleanUps, 0) << "nothing is cleaned while the run waits between frames";

    TestSupport::FingerScript fingers;
    switch (c.ending) {
      case Ending::Completed:
        fingers.Press(0, {540, 960}).Step();
        break;
      case Ending::Cancelled:
        source.Cancel();
        break;
      case Ending::Failed:
        // Nothing fails here yet. The exception is thrown when the waiting run next evaluates its
        // check, in the frames stepped below.
        action_->extraCheck = []() -> bool { throw std::runtime_error("broken check"); };
        break;
      case Ending::Destroyed:
        Engine::Object::Destroy(Engine::RefTo(&action_->GetSceneObject()));
        break;
    }
    // The endings are triggered above but take effect as frames pass, so the results are read
    // after two more frames.
    TestSupport::EngineTest::StepFrames(2);

    ASSERT_TRUE(run.IsCompleted());
    EXPECT_EQ(Subscribed(), before_) << "no handler is left subscribed";
    // The count can be read while the action exists. For the destroyed one the expression yields
    // 1, and that case rests on the handler count and the cancelled state.
    EXPECT_EQ(action_.TryGet() ? action_->cleanUps : 1, 1);
    switch (c.ending) {
      case Ending::Completed:
        EXPECT_TRUE(run.IsCompletedSuccessfully());
        EXPECT_TRUE(action_->Completed());
        break;
      case Ending::Cancelled:
        EXPECT_TRUE(run.IsCanceled());
        EXPECT_FALSE(action_->Completed()) << "no exit step after a cancellation";
        break;
      case Ending::Failed:
        EXPECT_TRUE(run.IsFaulted());
        EXPECT_FALSE(action_->Completed());
        break;
      case Ending::Destroyed:
        EXPECT_TRUE(run.IsCanceled());
        break;
    }
    // The completed case alone still has finger 0 down; the other endings used no finger.
    if (fingers.IsHeld(0)) fingers.Release(0).Step();
    // A finger after the run reaches no handler of it.
    const int downs = action_.TryGet() ? action_->downs : 0;
    fingers.Press(1, {100, 100}).Step().Release(1).Step();
    if (action_.TryGet()) {
      EXPECT_EQ(action_->downs, downs);
    }
  }
}

// A second run subscribes afresh and removes only its own handlers, never another mechanic's.
TEST_F(InputActionRunTest, ARunRemovesOnlyWhatItAdded) {
  auto other = Engine::SceneObject::Create("Other")->AddComponent<PressToComplete>();
  // This source is never cancelled, so a change in the other run can only come from its finger or
  // from the first run's clean-up.
  Engine::CancellationTokenSource otherSource;
  auto otherRun = other->Execute(otherSource.Token());
  Engine::CancellationTokenSource source;
  auto run = action_->Execute(source.Token());
  source.Cancel();
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(Subscribed(), before_ + 3) << "the other mechanic keeps its three handlers";

  // With the new run there are six handlers above the baseline again. One finger down completes
  // both actions, and both sets of three must go for the final count to match.
  auto again = action_->Execute({});
  TestSupport::FingerScript().Press(0, {540, 960}).Step().Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  EXPECT_TRUE(otherRun.IsCompletedSuccessfully()) << "the same finger reached both";
  EXPECT_EQ(Subscribed(), before_);
}

// The routine rule: a mechanic's routines outlive a cancelled run, and a mechanic that only
// disables itself; they stop when its object is switched off (itself or a parent) or destroyed.
TEST_F(InputActionRunTest, MechanicRoutinesStopWithTheirObjectNotWithTheComponentsFlag) {
  struct Case {
    const char* name;
    std::function<void(PressToComplete&)> change;
    // Tells whether the frame counter should still grow after the change.
    bool keepsRunning;
  };
  const std::vector<Case> cases = {
      {"component disabled", [](PressToComplete& a) { a.SetEnabled(false); }, true},
      {"object switched off", [](PressToComplete& a) { a.GetSceneObject().SetActive(false); }, false},
      {"parent switched off", [](PressToComplete& a) { a.GetTransform().Parent()->GetSceneObject().SetActive(false); },
       false},
      {"destroyed", [](PressToComplete& a) { Engine::Object::DestroyImmediate(Engine::RefTo(&a.GetSceneObject())); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = Engine::SceneObject::Create("Parent");
    // The mechanic sits under a parent so that one case can switch off the parent and leave the
    // mechanic's own active flag alone.
    auto mechanic = Engine::SceneObject::Create("Mechanic", &parent->GetTransform())->AddComponent<PressToComplete>();
    auto frames = std::make_shared<int>(0);
    Engine::CancellationTokenSource source;
    auto run = mechanic->Execute(source.Token());
    // The start reports refusal through its result. The later counts would mean nothing if the
    // routine had not started, so the test stops here in that case.
    ASSERT_TRUE(Games::Mechanics::StartMechanicRoutine(*mechanic, mechanic->Blink(frames)));
    // The run is cancelled before any frame is stepped, so the frames counted next belong to a
    // routine whose run is already over.
    source.Cancel();
    TestSupport::EngineTest::StepFrames(3);
    EXPECT_TRUE(run.IsCanceled());
    // A lower bound is enough here, because the start itself may already run the routine up to its
    // first yield.
    EXPECT_GE(*frames, 3) << "a cancelled run leaves its routines running";

    c.change(*mechanic);
    // Read straight after the change and before the next frame, so the comparison is exact: three
    // more frames for the disabled component, none for the other cases.
    const int atChange = *frames;
    TestSupport::EngineTest::StepFrames(3);
    EXPECT_EQ(*frames, c.keepsRunning ? atChange + 3 : atChange);
    // Takes the mechanic along with its parent, which also ends the routine that was still running
    // in the first case.
    Engine::Object::DestroyImmediate(parent);
  }
}

TEST_F(InputActionRunTest, ARoutineOfAnInactiveMechanicIsRefusedWithAnErrorLine) {
  auto frames = std::make_shared<int>(0);
  action_->GetSceneObject().SetActive(false);
  EXPECT_FALSE(Games::Mechanics::StartMechanicRoutine(*action_, action_->Blink(frames)));
  // Zero shows that the body was not entered at all, since its first statement already counts.
  EXPECT_EQ(*frames, 0);
  EXPECT_TRUE(LogCapture().Contains("Routine not started: Mechanic"));
}

// A reactive component asks at the end of the frame of the finger down, so it sees what the rest
// of that frame's finger-down handling (the selection) decided, and a component that was switched
// off or destroyed meanwhile is not asked.
class ReactToDown final : public Engine::Component {
 public:
  // Points to a flag owned by the test. It is read without a check, so it must be set before a
  // finger down arrives and must stay valid while the component can be asked.
  bool* decidedLater = nullptr;
  // Holds one entry per call with the flag's value at that moment, so it records both how often
  // and when the handler ran.
  std::vector<bool> seen;
  Games::Mechanics::FingerSubscriptions subscriptions;

  void OnFingerDown(Engine::Finger& /*finger*/) { seen.push_back(*decidedLater); }

 protected:
  // Subscribing here and removing in OnDisable ties the handler to the enabled state, and enabling
  // the component again subscribes it again.
  void OnEnable() override {
    Games::Mechanics::FingerHandlers handlers;
    // The wrapper puts the call off to the end of the frame. A plain handler would run in the
    // order of subscription and miss later decisions.
    handlers.down = Games::Mechanics::AfterSelection(this, &ReactToDown::OnFingerDown);
    subscriptions.Add(handlers);
  }
  void OnDisable() override { subscriptions.Remove(); }
  bool WantsFrameSteps() const override { return false; }
};

TEST_F(InputActionRunTest, ReactiveComponentsAskAtTheEndOfTheFingerDownsFrame) {
  bool decided = false;
  // Created inactive, so OnEnable does not subscribe the component before its flag pointer is set.
  auto reactive = Engine::SceneObject::Create("Reactive", nullptr, false)->AddComponent<ReactToDown>();
  reactive->decidedLater = &decided;
  reactive->GetSceneObject().SetActive(true);
  // Added after the component's handler on purpose: called directly, the component would read
  // false, and the recorded true proves the delay.
  const auto decide = Engine::Touch::OnFingerDown().Add([&decided](Engine::Finger&) { decided = true; });
  EXPECT_EQ(Subscribed(), before_ + 2);

  TestSupport::FingerScript fingers;
  fingers.Press(0, {540, 960}).Step().Release(0).Step();
  EXPECT_EQ(reactive->seen, (std::vector<bool>{true})) << "asked after the later handler decided";

  // Switched off between the down and the end of its frame: not asked, and unsubscribed.
  Engine::Touch::OnFingerDown().Remove(decide);
  // This handler disables the component while the down event is still being delivered, when its
  // delayed call is already waiting.
  const auto switchOff =
      Engine::Touch::OnFingerDown().Add([&reactive](Engine::Finger&) { reactive->SetEnabled(false); });
  fingers.Press(0, {540, 960}).Step().Release(0).Step();
  EXPECT_EQ(reactive->seen.size(), 1u);
  Engine::Touch::OnFingerDown().Remove(switchOff);
  EXPECT_EQ(Subscribed(), before_);

  // Subscribes the component again, so that the next press really leaves a delayed call waiting
  // when the object is destroyed.
  reactive->SetEnabled(true);
  const auto destroy = Engine::Touch::OnFingerDown().Add(
      [&reactive](Engine::Finger&) { Engine::Object::DestroyImmediate(Engine::RefTo(&reactive->GetSceneObject())); });
  fingers.Press(0, {540, 960}).Step().Release(0).Step();
  Engine::Touch::OnFingerDown().Remove(destroy);
  EXPECT_FALSE(reactive);
  EXPECT_EQ(Subscribed(), before_) << "destruction leaves nothing subscribed";
}

// Feedback goes through the services looked up at each call; without one it is a warning line.
TEST_F(InputActionRunTest, FeedbackReachesTheServicesOfTheMomentAndNeverFailsWithoutThem) {
  using Games::Mechanics::Pulse;
  // The numbers of calls differ between default and weak, so a pulse sent to the wrong one shows
  // up in the counters.
  Games::Mechanics::Vibrate(Pulse::Default);
  Games::Mechanics::Vibrate(Pulse::Weak);
  Games::Mechanics::Vibrate(Pulse::Weak);
  Games::Mechanics::Vibrate(Pulse::Strong);
  EXPECT_EQ(Vibration().defaultPulses, 1);
  EXPECT_EQ(Vibration().weakPulses, 2);
  EXPECT_EQ(Vibration().strongPulses, 1);
  Games::Mechanics::PlaySound("SFX_Drag");
  Games::Mechanics::StopSound("SFX_Drag");
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Drag"}));
  EXPECT_EQ(Audio().stopped, (std::vector<std::string>{"SFX_Drag"}));

  // The helpers have worked in this test already, so a service they had kept from an earlier call
  // would still answer now. The warnings show that they look it up anew.
  Kel::Services::ServiceLocator::RemoveService<VisualFlow::Services::IAudioService>();
  Kel::Services::ServiceLocator::RemoveService<VisualFlow::Services::IVibrationService>();
  Games::Mechanics::PlaySound("SFX_Snap");
  Games::Mechanics::Vibrate(Pulse::Strong);
  EXPECT_TRUE(LogCapture().Contains("No audio service: sound \"SFX_Snap\" not played"));
  EXPECT_TRUE(LogCapture().Contains("No vibration service"));
}

}  // namespace
