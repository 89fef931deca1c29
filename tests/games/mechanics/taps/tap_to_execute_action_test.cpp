/*
 * Drives a tap switch with scripted fingers and checks what each flip does to a prepared step, a
 * sound and a pair of scene objects. The fixture wires the switch to an area, an On and an Off
 * object, a parent for copies and a step that keeps running until its object is destroyed. A flip
 * to on makes and runs a copy of that step, and the flip back destroys it. Execute has to come
 * before the scripted taps, and the run stays open until SetCompleted is called.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/touch/touch.hpp"
#include "games/mechanics/taps/tap_to_execute_action.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Games::Mechanics::TapToExecuteAction;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

constexpr float kDt = 1.0f / 64.0f;
const Vector2 kInside{540, 960};

// The prepared step: it counts its runs and waits until its object goes.
class RunUntilDestroyed final : public VisualFlow::Actions::VisualAction {
 public:
  // Static because the switch runs copies, and a count kept in each object would be split between
  // them. It outlives a single test, so SetUp puts it back to zero.
  static inline int runs = 0;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    ++runs;
    // The condition stays false, so the wait cannot finish by itself. That keeps a copy alive
    // until the switch-off destroys it.
    co_await VisualFlow::Actions::PollUntil(
        *this, [] { return false; }, token);
  }
};

class TapToExecuteActionTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    auto& registry = Engine::TypeRegistry::Instance();
    // The registry is a singleton that lasts longer than one test, so later set-ups find the name
    // already registered and skip this.
    if (!registry.Find("Tests.RunUntilDestroyed")) {
      registry.Register<RunUntilDestroyed>("Tests.RunUntilDestroyed").Base<VisualFlow::Actions::VisualAction>();
    }
    RunUntilDestroyed::runs = 0;
    TestSupport::CreateMainCamera();
    auto area = Engine::SceneObject::Create("Area")->AddComponent<VisualFlow::Areas::BoxArea>();
    area->size = {2.0f, 2.0f};
    parent_ = Engine::SceneObject::Create("ActionPos")->TransformRef();
    on_ = Engine::SceneObject::Create("On");
    off_ = Engine::SceneObject::Create("Off");
    step_ = Engine::SceneObject::Create("Switch")->AddComponent<TapToExecuteAction>();
    step_->tapArea = area;
    step_->switchOn = on_;
    step_->switchOff = off_;
    // The prepared step sits on an object of its own, not under actionPos, so the child count of
    // parent_ counts copies alone.
    step_->executeAction = Engine::SceneObject::Create("Prepared")->AddComponent<RunUntilDestroyed>();
    step_->actionPos = parent_;
    step_->onSound = "motor";
    step_->onSwitchOn.AddListener([this] { ++switchOns_; });
    step_->onSwitchOff.AddListener([this] { ++switchOffs_; });
  }

  Ref<Engine::Transform> parent_;
  Ref<Engine::SceneObject> on_;
  Ref<Engine::SceneObject> off_;
  Ref<TapToExecuteAction> step_;
  int switchOns_ = 0;
  int switchOffs_ = 0;
};

TEST_F(TapToExecuteActionTest, EachSwitchOnRunsAFreshCopyThatTheSwitchOffDestroys) {
  auto run = step_->Execute({});
  FingerScript fingers;
  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt);
  EXPECT_TRUE(step_->currentState);
  EXPECT_TRUE(on_->ActiveSelf());
  EXPECT_FALSE(off_->ActiveSelf());
  // This reference does not keep the copy alive: it tests false once the copy is destroyed, which
  // the check after the next tap relies on.
  auto first = step_->executing;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetTransform().Parent(), parent_.TryGet()) << "made under actionPos";
  EXPECT_NE(first, step_->executeAction) << "a copy, not the prepared step";
  EXPECT_EQ(RunUntilDestroyed::runs, 1);
  EXPECT_EQ(switchOns_, 1);

  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt).Step(kDt);
  EXPECT_FALSE(step_->currentState);
  EXPECT_FALSE(first) << "destroyed at the switch-off";
  EXPECT_EQ(Audio().stopped, std::vector<std::string>{"motor"});
  EXPECT_EQ(switchOffs_, 1);
  EXPECT_EQ(parent_->ChildCount(), 0);

  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt);
  EXPECT_TRUE(step_->executing);
  EXPECT_EQ(RunUntilDestroyed::runs, 2);
  EXPECT_EQ(parent_->ChildCount(), 1) << "one copy at a time";

  // Outside the area or over the UI: no switch. Without SetCompleted the step never ends.
  fingers.Press(0, {50, 50}).Step(kDt).Release(0).Step(kDt);
  // The UI test is set through a static call and holds until replaced, so it is set back to null
  // right after the tap.
  Engine::Touch::SetOverGuiTest([](const Vector2&) { return true; });
  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt);
  Engine::Touch::SetOverGuiTest(nullptr);
  EXPECT_TRUE(step_->currentState);
  EngineTest::StepFrames(5, kDt);
  EXPECT_FALSE(run.IsCompleted());
  step_->SetCompleted();
  EngineTest::StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(TapToExecuteActionTest, ASwitchThatStartsOnSwitchesOffWithoutACopyAndATapWhileSwitchingIsRefused) {
  // Set before Execute, so the first tap is a switch-off with `executing` still unfilled.
  step_->currentState = true;
  auto run = step_->Execute({});
  FingerScript fingers;
  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt);
  EXPECT_FALSE(step_->currentState) << "the first switch-off has no copy to destroy, and does not fail";
  EXPECT_EQ(switchOffs_, 1);

  // A switch holds until a finger is lifted: a tap straight after a switch is refused.
  step_->SwitchState();
  // SwitchState is called directly here, without a finger, so no release has ended the hold yet.
  EXPECT_TRUE(step_->switching);
  const bool state = step_->currentState;
  Engine::Finger tap;
  tap.screenPosition = kInside;
  step_->FingerTapHandler(tap);
  EXPECT_EQ(step_->currentState, state);
  // The order matters: the release ends the hold, and only then does the same tap that was refused
  // above flip the state.
  step_->FingerUpHandler(tap);
  step_->FingerTapHandler(tap);
  EXPECT_NE(step_->currentState, state) << "after a release the next tap switches";
}

}  // namespace
