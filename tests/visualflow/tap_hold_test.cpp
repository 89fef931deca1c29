/*
 * Drives a hold action through scripted finger frames and checks when a hold starts, continues,
 * ends and completes. The fixture wires an area, a counting subclass and an effect node together,
 * and each test calls Execute before it presses a finger. Counts come from two sides, the subclass
 * hooks and the public events, so the tests can compare them.
 */
#include <gtest/gtest.h>

#include "engine/touch/touch_selectable.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/tap_hold/base_tap_hold.hpp"

namespace {

using namespace VisualFlowTests;
using Engine::Ref;
using Engine::Vector2;
using VisualFlow::Areas::BoxArea;

// Completes after `holdFrames` held frames and records its hooks.
class CountingHold : public VisualFlow::TapHold::BaseTapHold {
 public:
  // The default of 1000 is far beyond the frames these tests step, so a run completes only where a
  // test lowers holdFrames.
  int runs = 0, holdStarts = 0, heldFrames = 0, holdFrames = 1000;

 protected:
  void OnStartExecuting() override {
    ++runs;
    // Progress belongs to one run: a count left at 5 would complete the next run on its first held
    // frame.
    heldFrames = 0;
  }
  void OnStartHold() override { ++holdStarts; }
  void OnHold(Engine::Finger&) override {
    if (++heldFrames >= holdFrames) InvokeComplete();
  }
};

class TapHoldTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    TestSupport::CreateMainCamera();
    // The area and hold nodes start inactive so that size, target area and listeners are in place
    // before activation.
    auto areaNode = Node("area", {}, false);
    area_ = areaNode->AddComponent<BoxArea>();
    area_->size = {2, 2};
    areaNode->SetActive(true);
    auto node = Node("hold", {}, false);
    hold_ = node->AddComponent<CountingHold>();
    hold_->targetArea = area_;
    hold_->onStartHold.AddListener([this] { ++startEvents_; });
    hold_->onHold.AddListener([this] { ++holdEvents_; });
    fx_ = Node("fx");
    hold_->dragFxTrans = Engine::RefTo(&fx_->GetTransform());
    node->SetActive(true);
  }

  // The area spans screen x 348..732 and y 768..1152.
  static constexpr Vector2 kInside{540, 960};
  // 168 px to the right of the area's edge at 732.
  static constexpr Vector2 kOutside{900, 960};

  Ref<BoxArea> area_;
  Ref<CountingHold> hold_;
  Ref<Engine::SceneObject> fx_;
  int startEvents_ = 0, holdEvents_ = 0;
  TestSupport::FingerScript fingers_;
};

TEST_F(TapHoldTest, AHoldStartsOnTheFirstFrameInsideAndAgainAfterLeaving) {
  auto run = hold_->Execute({});
  EXPECT_EQ(hold_->runs, 1);
  fingers_.Press(0, kOutside).Hold(2);
  EXPECT_EQ(startEvents_, 0);
  fingers_.Move(0, kInside).Hold(3);
  EXPECT_EQ(startEvents_, 1);
  EXPECT_EQ(hold_->holdStarts, 1);
  EXPECT_EQ(Vibration().defaultPulses, 1);
  EXPECT_EQ(holdEvents_, hold_->heldFrames);
  EXPECT_GE(hold_->heldFrames, 3);
  // One frame outside is enough to end the hold, so coming back counts as a new start with its own
  // pulse.
  fingers_.Move(0, kOutside).Step().Move(0, kInside).Step();
  EXPECT_EQ(hold_->holdStarts, 2);
  EXPECT_EQ(Vibration().defaultPulses, 2);

  // Two fingers, one on and one off the area: the hold restarts on every frame.
  fingers_.Press(1, kOutside).Step();
  // Taken with the second finger already down, so the difference covers exactly the three frames
  // that follow.
  const int before = hold_->holdStarts;
  fingers_.Hold(3);
  EXPECT_EQ(hold_->holdStarts, before + 3);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(TapHoldTest, OffsetShiftsTheTestedPointAndAnUnselectedSelectableFreezesTheHold) {
  hold_->offset = {0, 100};
  auto selectable = Node("item")->AddComponent<Engine::TouchSelectable>();
  hold_->selectable = selectable;
  auto run = hold_->Execute({});
  // 718 + 100 = 818, which lies within 768..1152.
  const Vector2 below{540, 768 - 50};  // 50 px under the area: inside once shifted up by 100
  selectable->SetSelected(true);
  fingers_.Press(0, below).Hold(2);
  EXPECT_EQ(hold_->holdStarts, 1);
  EXPECT_TRUE(hold_->inside);

  selectable->SetSelected(false);
  const int held = hold_->heldFrames;
  fingers_.Move(0, kOutside).Hold(2);
  EXPECT_EQ(hold_->heldFrames, held) << "not selected: fingers do nothing";
  EXPECT_TRUE(hold_->inside) << "and the hold is not ended either";
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(TapHoldTest, CompletionEndsTheRunAndLaterHoldsChangeNothing) {
  hold_->holdFrames = 5;
  auto run = hold_->Execute({});
  // The sixth frame comes after completion, so heldFrames stays at 5 although the finger is still
  // down.
  fingers_.Press(0, kInside).Hold(6);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(hold_->heldFrames, 5);
  EXPECT_EQ(Vibration().defaultPulses, 2) << "the hold start and the completion";
  EXPECT_FALSE(fx_->ActiveSelf());
  fingers_.Move(0, kOutside).Step().Move(0, kInside).Hold(3);
  EXPECT_EQ(hold_->holdStarts, 1);

  // A new run resets the flag and the subclass's progress.
  auto again = hold_->Execute({});
  EXPECT_EQ(hold_->runs, 2);
  // The finger is still inside, and seven frames cover the five that a fresh count needs.
  fingers_.Hold(7);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(TapHoldTest, ASwitchedOffAreaEndsTheHold) {
  auto run = hold_->Execute({});
  fingers_.Press(0, kInside).Hold(2);
  EXPECT_TRUE(hold_->inside);
  area_->SetActive(false);
  // The finger has not moved: the area itself stops counting as touched, and switching it on again
  // makes the next frame a new start.
  fingers_.Hold(1);
  EXPECT_FALSE(hold_->inside);
  area_->SetActive(true);
  fingers_.Hold(1);
  EXPECT_EQ(hold_->holdStarts, 2);
  EXPECT_FALSE(run.IsCompleted());
}

}  // namespace
