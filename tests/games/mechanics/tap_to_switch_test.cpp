/*
 * Tests tap switches in three forms, showing objects, playing skeleton animations or stepping
 * through a list, plus a condition that checks several switches together. A switch is configured
 * while inactive, activated, and then run with Execute, and a tap in its area changes its state.
 * Creation, entering a run and tapping have different effects, so the sounds recorded along the
 * way serve as a log of which one happened. A run ends when a switch locks on its target or final
 * state, or when its token is cancelled, and a frame is stepped afterwards to let the run finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "games/mechanics/switches/tap_to_switch.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Games::Mechanics::IsAllCorrectSwitchState;
using Games::Mechanics::TapToSwitch;
using Games::Mechanics::TapToSwitchAnim;
using Games::Mechanics::TapToSwitchGameObjects;
using Games::Mechanics::TargetState;
using TestSupport::FingerScript;
using Strings = std::vector<std::string>;

// The origin sits at the screen centre; the area is 2 x 2 world units (384 pixels) around it.
const Vector2 kInside{540, 960};
// In world units this is about (-2.3, -4.5), beyond the area's edges at -1 and 1.
const Vector2 kOutside{100, 100};

// The animations carry no keys, because the test compares the name of the current animation and
// not a pose.
constexpr const char* kLamp = R"({
  "bones": [{"name": "root"}],
  "animations": [{"name": "on", "duration": 1}, {"name": "off", "duration": 1}]
})";

class TapToSwitchTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    auto box = SceneObject::Create("area")->AddComponent<VisualFlow::Areas::BoxArea>();
    box->size = {2, 2};
    area_ = box;
  }

  // Configured while inactive, so its creation step sees the template values.
  template <class T, class Configure>
  Ref<T> Make(Configure configure) {
    auto object = SceneObject::Create("step");
    object->SetActive(false);
    auto step = object->AddComponent<T>();
    step->tapArea = area_;
    configure(*step);
    object->SetActive(true);
    return step;
  }

  // Down and up fall in separate frames, so the touch layer sees a whole tap. The script is local,
  // so one tap leaves no finger state for the next.
  static void Tap(const Vector2& at) {
    FingerScript fingers;
    fingers.Press(0, at).Step();
    fingers.Release(0).Step();
  }

  Ref<VisualFlow::Areas::BaseArea> area_;
  // A cancelled source stays cancelled, so a test that runs the same step twice makes a second
  // source for the second run.
  Engine::CancellationTokenSource source_;
};

struct SwitchObjects {
  Ref<SceneObject> on = SceneObject::Create("on");
  Ref<SceneObject> off = SceneObject::Create("off");
  // True when exactly one of the two objects is active and it is the one for the given state, so
  // both shown or both hidden fails either way.
  bool Shows(bool state) const { return on->ActiveSelf() == state && off->ActiveSelf() == !state; }
};

TEST_F(TapToSwitchTest, TapsToggleWithSoundAndPulseUntilTheTargetStateLocksAndCompletes) {
  SwitchObjects objects;
  auto step = Make<TapToSwitch>([&](TapToSwitch& s) {
    s.switchTrue = objects.on;
    s.switchFalse = objects.off;
    s.vibrateOnSwitch = true;
    s.onSound = "click_on";
    s.offSound = "click_off";
    s.canSwitchBack = true;
    // Reaching the target state ends the run even though switching back is allowed.
    s.haveTargetState = true;
    s.targetState = true;
  });
  EXPECT_EQ(Audio().played, Strings{"click_off"}) << "creation shows the default state with its sound";
  EXPECT_TRUE(objects.Shows(false));

  auto run = step->Execute(source_.Token());
  EXPECT_EQ(Audio().played.size(), 1u) << "entering plays nothing";
  Tap(kOutside);
  EXPECT_FALSE(step->currentState) << "a tap outside does nothing";
  Tap(kInside);
  StepFrames(1);
  EXPECT_TRUE(objects.Shows(true));
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Audio().played, (Strings{"click_off", "click_on"}));
  // The two pulses match the two recorded sounds, one from creation and one from the tap.
  EXPECT_EQ(Vibration().defaultPulses, 2);
}

TEST_F(TapToSwitchTest, ALockedSwitchRefusesFurtherSwitchesAndASecondRunKeepsTheLastState) {
  SwitchObjects objects;
  auto step = Make<TapToSwitch>([&](TapToSwitch& s) {
    s.switchTrue = objects.on;
    s.switchFalse = objects.off;
  });
  auto first = step->Execute(source_.Token());
  Tap(kInside);
  // Without the lock this second tap would turn the state back to false.
  Tap(kInside);
  EXPECT_TRUE(step->currentState) << "the first switch locked it";
  EXPECT_TRUE(step->switched);
  source_.Cancel();
  StepFrames(1);
  EXPECT_TRUE(first.IsFaulted() || first.IsCanceled());

  Engine::CancellationTokenSource again;
  // Entering again lifts the lock but keeps the state, so for a moment the objects show false
  // while currentState is true.
  auto second = step->Execute(again.Token());
  EXPECT_TRUE(objects.Shows(false)) << "entering shows the default state's objects";
  EXPECT_TRUE(step->currentState) << "while the state is kept";
  // The tap flips the kept true to false, which is what the objects already show, so nothing
  // visible changes.
  Tap(kInside);
  EXPECT_FALSE(step->currentState) << "the next switch goes from the kept state";
  EXPECT_TRUE(objects.Shows(false));
  again.Cancel();
  StepFrames(1);
}

TEST_F(TapToSwitchTest, ATargetAlreadyReachedCompletesAtTheFirstNearFingerUpdateAnywhere) {
  auto step = Make<TapToSwitch>([&](TapToSwitch& s) {
    s.haveTargetState = true;
    // The default state is already false, so the target is met before any tap.
    s.targetState = false;
  });
  auto run = step->Execute(source_.Token());
  Engine::Finger far;
  far.screenPosition = {20000, 50};
  // The handler is called directly because the test needs one exact position, with x at 20000, and
  // no other finger update around it.
  step->FingerUpdateHandler(far);
  EXPECT_FALSE(step->completed) << "a position beyond 10000 is ignored, target check included";
  FingerScript fingers;
  // The finger is outside the area, so the target check must come before the area test for the run
  // to complete here.
  fingers.Press(0, kOutside).Step().Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(step->currentState) << "completed without a switch";
  fingers.Release(0).Step();
}

TEST_F(TapToSwitchTest, DragSwitchTogglesEveryFrameInsideOrSwitchesOnceAndLocks) {
  for (const bool canSwitchBack : {true, false}) {
    SCOPED_TRACE(canSwitchBack);
    // Cleared before the step is made, because creation itself plays the first "off".
    Audio().played.clear();
    auto step = Make<TapToSwitch>([&](TapToSwitch& s) {
      s.canDragSwitch = true;
      s.canSwitchBack = canSwitchBack;
      s.onSound = "on";
      s.offSound = "off";
    });
    Engine::CancellationTokenSource source;
    auto run = step->Execute(source.Token());
    FingerScript fingers;
    fingers.Press(0, kInside).Hold(3);
    // The press and hold give three updates inside the area. With switching back they toggle on,
    // off, on after the creation sound; without it the first one locks and the others do nothing.
    EXPECT_EQ(Audio().played, canSwitchBack ? (Strings{"off", "on", "off", "on"}) : (Strings{"off", "on"}));
    EXPECT_EQ(step->switched, !canSwitchBack);
    fingers.Release(0).Step();
    // The run is ended here so that this round's step no longer takes part when the next round
    // puts a finger down.
    source.Cancel();
    StepFrames(1);
  }
}

TEST_F(TapToSwitchTest, AnimatedSwitchHidesTheFigureWhenOffAndCompletesAtALockingTap) {
  UseTempContentRoot();
  WriteContent("chars/lamp.json", kLamp);
  auto figure = SceneObject::Create("lamp")->AddComponent<Engine::SkeletonAnimation>();
  figure->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/lamp"));
  ASSERT_TRUE(figure->IsValid());
  auto step = Make<TapToSwitchAnim>([&](TapToSwitchAnim& s) {
    s.skeletonAnim = figure;
    s.trueStateAnim = "on";
    s.falseStateAnim = "off";
    s.onSound = "on";
    s.offSound = "off";
    s.defaultState = true;
  });
  EXPECT_TRUE(Audio().played.empty()) << "the animated switch has no creation step of its own";
  // Dereferences the entry on track 0, so it may be called only after the switch has started an
  // animation.
  auto current = [&] { return figure->GetAnimationState()->GetCurrent(0)->Animation().Name(); };

  auto run = step->Execute(source_.Token());
  EXPECT_EQ(Audio().played, Strings{"on"}) << "every entering takes the default state";
  EXPECT_EQ(current(), "on");
  Tap(kInside);
  // The name "off" is set in falseStateAnim, but haveFalseStateAnim decides whether it is played.
  EXPECT_FALSE(figure->GetSceneObject().ActiveSelf()) << "no off animation: off hides the figure";
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a tap that locks completes";

  // The step is reconfigured between runs and takes up the new values when it is entered again,
  // now starting in the off state with its animation.
  step->haveFalseStateAnim = true;
  step->canSwitchBack = true;
  step->defaultState = false;
  Engine::CancellationTokenSource again;
  auto second = step->Execute(again.Token());
  EXPECT_EQ(current(), "off");
  Tap(kInside);
  EXPECT_TRUE(figure->GetSceneObject().ActiveSelf()) << "switching on shows it again";
  EXPECT_EQ(current(), "on");
  StepFrames(2);
  EXPECT_FALSE(second.IsCompleted()) << "with switching back it never completes by itself";
  // In order: first entering, the tap that hid the figure, second entering with default false, and
  // the last tap.
  EXPECT_EQ(Audio().played, (Strings{"on", "off", "off", "on"}));
  again.Cancel();
  StepFrames(1);
}

TEST_F(TapToSwitchTest, ObjectsShowOneAtATimeAndTheLastCompletesWithOneSound) {
  std::vector<Ref<SceneObject>> objects{SceneObject::Create("a"), SceneObject::Create("b"), SceneObject::Create("c")};
  // The step expects one object shown at the start, the first, since the test leaves its index
  // untouched.
  objects[1]->SetActive(false);
  objects[2]->SetActive(false);
  auto step = Make<TapToSwitchGameObjects>([&](TapToSwitchGameObjects& s) {
    s.objectsToSwitch = objects;
    s.tapSound = "done";
  });
  auto run = step->Execute(source_.Token());
  Tap(kInside);
  EXPECT_TRUE(objects[1]->ActiveSelf());
  EXPECT_FALSE(objects[0]->ActiveSelf());
  // The sound belongs to the last object, so the step from a to b is silent.
  EXPECT_TRUE(Audio().played.empty());

  // Two fingers tap in the same frame: the first shows the last object, the second finds the
  // handler still added.
  FingerScript fingers;
  fingers.Press(0, kInside).Press(1, kInside).Step();
  fingers.Release(0).Release(1).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Index 2 is the last of three objects. The second finger's tap must neither move past it nor
  // play the sound again.
  EXPECT_EQ(step->index, 2);
  EXPECT_TRUE(objects[2]->ActiveSelf());
  EXPECT_FALSE(objects[1]->ActiveSelf());
  EXPECT_EQ(Audio().played, Strings{"done"});
}

TEST_F(TapToSwitchTest, AllCorrectSwitchStateTakesTheFirstNonEmptyListAndTheTarget) {
  auto sw = [&](bool state) {
    auto s = Make<TapToSwitch>([](TapToSwitch&) {});
    // The state is set after Make returns, because creation puts the switch into its default state
    // and would overwrite it.
    s->currentState = state;
    return s;
  };
  auto anim = [&](bool state) {
    auto s = Make<TapToSwitchAnim>([](TapToSwitchAnim&) {});
    s->currentState = state;
    return s;
  };
  auto condition = SceneObject::Create("condition")->AddComponent<IsAllCorrectSwitchState>();
  struct Case {
    std::vector<Ref<TapToSwitch>> switches;
    std::vector<Ref<TapToSwitchAnim>> anims;
    TargetState target;
    bool holds;
  };
  // With target None the switches only have to agree, so two false ones hold and a mixed pair
  // fails. A filled switch list hides the animated list: one true switch with target True holds
  // although the animated one is false. Two empty lists hold as well.
  const std::vector<Case> cases{
      {{}, {}, TargetState::False, true},
      {{sw(true), sw(true)}, {}, TargetState::True, true},
      {{sw(true), sw(true)}, {}, TargetState::False, false},
      {{sw(false), sw(false)}, {}, TargetState::None, true},
      {{sw(true), sw(false)}, {anim(true)}, TargetState::None, false},
      {{sw(true)}, {anim(false)}, TargetState::True, true},
      {{}, {anim(false), anim(false)}, TargetState::False, true},
      {{}, {anim(false), anim(true)}, TargetState::None, false},
  };
  // One condition serves all rows, and its three inputs are replaced in each, so nothing carries
  // over from the row before.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    condition->switchItems = cases[i].switches;
    condition->switchAnimItems = cases[i].anims;
    condition->targetState = cases[i].target;
    EXPECT_EQ(condition->Check(), cases[i].holds);
  }
}

}  // namespace
