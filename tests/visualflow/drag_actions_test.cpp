/*
 * Scripted finger input drives the concrete drag steps on an item that starts at the origin, and
 * the tests then read back its position, the sounds played, the probes run and whether the run has
 * finished. The base fixture makes the camera and a pickable item, MakeDrag attaches a step to
 * that item, and Area places the target. A test starts a run with Execute, moves a finger in world
 * units, and steps frames where a result needs time to show. DragToWorldTest reuses the camera and
 * helpers but drags a copy object of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/drag/drag_actions.hpp"
#include "visualflow/drag/drag_to_world.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Drag;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using VisualFlow::Areas::BoxArea;

// The item carries the collider that the pick ray hits, the selectable that records the pick and
// the draggable that moves it. The fixture holds no step: each test makes its own, so that it can
// set the fields before the step is created.
class DragActionsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
    item_ = Node("item");
    item_->AddComponent<Engine::BoxCollider>();
    selectable_ = item_->AddComponent<Engine::TouchSelectable>();
    draggable_ = item_->AddComponent<Draggable>();
  }

  // Lets tests state finger positions in world units. The depth is dropped, since a finger has
  // only two screen coordinates.
  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  // The node is made inactive and switched on last, so the area already has its position and size
  // when it becomes active. The position is the centre that snapping and sliding refer to.
  static Ref<BoxArea> Area(const Vector3& position, const Vector2& size = {2, 2}) {
    auto node = Node("area", {}, false);
    node->GetTransform().SetPosition(position);
    auto area = node->AddComponent<BoxArea>();
    area->size = size;
    node->SetActive(true);
    return area;
  }

  // A drag step built as a template builds it: fields first, then its creation.
  template <class T>
  Ref<T> MakeDrag(const std::function<void(T&)>& setup = nullptr) {
    auto node = Node("drag", {}, false);
    auto drag = node->AddComponent<T>();
    drag->selectable = selectable_;
    drag->draggable = draggable_;
    // Runs while the node is still inactive, so these fields are in place when activation creates
    // the step. DragLockAxis depends on this: its orientation has already locked an axis before
    // Execute is called.
    if (setup) setup(*drag);
    node->SetActive(true);
    return drag;
  }

  // Picks the item at the origin, drags it to `to`, lets one update see it there, and lifts.
  void DragItemTo(const Vector3& to, bool release = true) {
    fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Drag(0, ScreenOf(to), 5).Hold(1);
    if (release) fingers_.Release(0).Step();
  }

  Vector3 ItemPosition() const { return item_->GetTransform().Position(); }

  Ref<Engine::Camera> camera_;
  Ref<Engine::SceneObject> item_;
  Ref<Engine::TouchSelectable> selectable_;
  Ref<Draggable> draggable_;
  TestSupport::FingerScript fingers_;
};

TEST_F(DragActionsTest, DragInSucceedsOnlyByThePositionAtTheLastUpdate) {
  auto area = Area({3, 0, 0});
  auto failed = Step<Probe>("failed");
  auto drag = MakeDrag<DragIn>([&](DragIn& d) {
    d.targetArea = area;
    d.startMusic = "start";
    d.endMusic = "wrong";
    d.dragFailed = failed;
  });
  int completions = 0;
  // Counts the calls, so that both a missing notification and a repeated one fail the test.
  drag->OnDragComplete.Add([&completions] { ++completions; });
  auto run = drag->Execute({});

  // Over the area and off again: only the last update counts.
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Drag(0, ScreenOf({3, 0, 0}), 5).Hold(1);
  EXPECT_TRUE(drag->inside);
  // x = 6 is three units past the area's centre. The one held frame gives the step an update there
  // before the lift, which turns the earlier inside answer round.
  fingers_.Drag(0, ScreenOf({6, 0, 0}), 5).Hold(1).Release(0).Step();
  // The whole list is compared, so the pass over the area must not have played anything of its
  // own.
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"start", "wrong"}));
  EXPECT_EQ(failed->runs, 1);
  // One more frame gives the run a chance to finish wrongly before it is checked as still waiting.
  StepFrames(1);
  EXPECT_FALSE(run.IsCompleted()) << "a wrong drop keeps the step waiting";

  // Picked again where it was dropped and released inside: done, collider off, not snapped.
  fingers_.Press(0, ScreenOf(ItemPosition())).Step().Drag(0, ScreenOf({3.5f, 0.5f, 0}), 5).Hold(1);
  // Taken before the lift and compared ten frames later. With canSnap left alone, a success must
  // not move the item to the area's centre at (3, 0, 0).
  const Vector3 released = ItemPosition();
  fingers_.Release(0).Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(completions, 1);
  // The wrong drop in between adds no pulse, or the count would be four.
  EXPECT_EQ(Vibration().defaultPulses, 3) << "two drag starts and the success";
  // With its collider off, the item can't be hit by a later pick ray.
  EXPECT_FALSE(item_->GetComponent<Engine::BoxCollider>()->Enabled());
  StepFrames(10);
  EXPECT_EQ(ItemPosition(), released);
}

// Switching an area off in mid-drag freezes the inside answer, and the snap goes to the area's
// position plus offSet, not to the point where the finger was lifted.
TEST_F(DragActionsTest, DragInSnapsOntoTheAreaAndKeepsInsideWhileTheAreaIsOff) {
  auto area = Area({3, 0, 0});
  auto drag = MakeDrag<DragIn>([&](DragIn& d) {
    d.targetArea = area;
    d.canSnap = true;
    d.nameMusic = "snap";
    d.tweenDuration = 0.2f;
    d.offSet = {0, 1, 0};
  });
  auto run = drag->Execute({});
  // The finger stays down so that the area can be switched off during the drag, after an update
  // has seen the item inside.
  DragItemTo({3.5f, 0, 0}, false);
  area->SetActive(false);
  // x = 8 is five units from the area's centre, so a fresh check against an active area would
  // count this lift as a wrong drop.
  fingers_.Drag(0, ScreenOf({8, 0, 0}), 3).Hold(1).Release(0).Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the switched-off area keeps the last answer";
  EXPECT_EQ(Audio().played.back(), "snap");
  // These frames have to outlast the 0.2 s tween. The item then rests at (3, 0, 0) + (0, 1, 0) =
  // (3, 1, 0).
  StepFrames(20);
  EXPECT_EQ(ItemPosition(), Vector3(3, 1, 0));
}

// Unlike DragIn, this step finishes on reaching the area and does not wait for the lift. A lift
// short of the area sends the item back along the free axis and leaves the run waiting.
TEST_F(DragActionsTest, DragLockAxisCompletesOnEntryAndSendsAShortSlideBack) {
  auto area = Area({0, 3, 0});
  auto drag = MakeDrag<DragLockAxis>([&](DragLockAxis& d) {
    d.targetArea = area;
    d.orientation = VisualFlow::Orientation::Vertical;
  });
  // Vertical leaves y free and locks x. Both flags are read before Execute, so creating the step
  // must already have set them.
  EXPECT_TRUE(draggable_->LockX);
  EXPECT_FALSE(draggable_->LockY);
  // The path runs from the item's starting position to the area's centre.
  EXPECT_EQ(drag->Path(), (std::vector<Vector3>{{0, 0, 0}, {0, 3, 0}}));
  int swipes = 0;
  drag->OnSwipeComplete.Add([&swipes] { ++swipes; });

  // Short of the area: back to the start in 0.3 s.
  auto run = drag->Execute({});
  // The finger strays 0.5 to the side and stops at y = 1, two units below the area's centre. This
  // tests the locked axis and the slide back in one stroke.
  DragItemTo({0.5f, 1.0f, 0});
  EXPECT_NEAR(ItemPosition().x, 0.0f, 1e-3f) << "the locked axis was pulled back";
  // The slide has barely begun in the frame of the lift, so most of the height is still there.
  // This shows that the item glides back and does not jump.
  EXPECT_GT(ItemPosition().y, 0.5f);
  StepFrames(24);
  EXPECT_NEAR(ItemPosition().y, 0.0f, 1e-4f);
  EXPECT_FALSE(run.IsCompleted());

  // Into the area: done with the finger still down.
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Drag(0, ScreenOf({0, 2.5f, 0}), 5).Hold(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(swipes, 1);
  EXPECT_TRUE(fingers_.IsHeld(0));
  fingers_.Release(0).Step();
  // As many frames as the slide back was given above. If the lift had started one, y would be near
  // 0 by now.
  StepFrames(24);
  EXPECT_GT(ItemPosition().y, 2.0f) << "a completed step sends nothing back";
}

// The three lifts cover inside, outside with the area off, and outside with the area on. Only the
// last completes the run, and one Execute serves all three.
TEST_F(DragActionsTest, DragOutCompletesOnlyOnAReleaseOutsideAnActiveArea) {
  auto area = Area({0, 0, 0}, {3, 3});
  auto drag = MakeDrag<DragOut>([&](DragOut& d) {
    d.escapeArea = area;
    d.snapMusic = "out";
    d.endMusic = "back";
  });
  auto run = drag->Execute({});
  DragItemTo({1, 0, 0});
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(Audio().played.back(), "back");

  area->SetActive(false);
  // The press uses the item's current position because an unsuccessful lift leaves the run open
  // with the item somewhere other than the origin. Pressing at a fixed point could miss it.
  fingers_.Press(0, ScreenOf(ItemPosition())).Step().Drag(0, ScreenOf({5, 0, 0}), 5).Hold(1).Release(0).Step();
  EXPECT_FALSE(run.IsCompleted()) << "while the area is off, outside stays false";

  area->SetActive(true);
  fingers_.Press(0, ScreenOf(ItemPosition())).Step().Drag(0, ScreenOf({6, 0, 0}), 3).Hold(1).Release(0).Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Audio().played.back(), "out");
}

// The resting item is what the player sees, and the copy is what the finger moves. Holding the
// copy hides the resting item. A lift outside the area brings it back, while a lift inside ends
// the step.
class DragToWorldTest : public DragActionsTest {
 protected:
  void SetUp() override {
    DragActionsTest::SetUp();
    resting_ = Node("resting");
    // Set before the copy is activated, because the step keeps this scale as startingScale and
    // then shrinks the item to zero. A value of 2 also tells the starting scale apart from the
    // full size of 1 that the item pops in to.
    resting_->GetTransform().SetLocalScale({2, 2, 2});
    area_ = Area({3, 0, 0});
    auto copy = Node("copy", {}, false);
    copy->AddComponent<Engine::BoxCollider2D>();
    copySelectable_ = copy->AddComponent<Engine::TouchSelectableByFinger>();
    copy->AddComponent<Draggable>();
    auto headerNode = Node("header", copy);
    sprite_ = headerNode->AddComponent<Engine::SpriteRenderer>();
    auto header = headerNode->AddComponent<SpriteHeader>();
    header->spriteRenderer = sprite_;
    step_ = copy->AddComponent<DragToWorld>();
    step_->targetTransform = Engine::RefTo(&resting_->GetTransform());
    step_->selectable = copySelectable_;
    step_->headerGraphic = header;
    step_->targetArea = area_;
    // Activation comes last, once the selectable, header, area and resting transform are assigned,
    // because creating the step already uses them.
    copy->SetActive(true);
  }

  Ref<Engine::SceneObject> resting_;
  Ref<BoxArea> area_;
  Ref<Engine::TouchSelectableByFinger> copySelectable_;
  Ref<Engine::SpriteRenderer> sprite_;
  Ref<DragToWorld> step_;
};

TEST_F(DragToWorldTest, TheItemPopsInAndAReleaseOutsideRestoresIt) {
  // No frame has run yet, so the shrink to zero belongs to the step's creation and not to its
  // first update.
  EXPECT_EQ(resting_->GetTransform().LocalScale(), Vector3(0.0f));
  StepFrames(30);
  EXPECT_EQ(resting_->GetTransform().LocalScale(), Vector3(1.0f)) << "pops in to full size, not to its start";
  EXPECT_EQ(step_->startingScale, Vector3(2.0f));

  auto endAction = Step<Probe>("end");
  step_->endDragAction = endAction;
  // The pop-in above ran without Execute. The run is needed only for the drag itself.
  auto run = step_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_FALSE(resting_->ActiveSelf()) << "hidden while its copy is held";
  EXPECT_TRUE(sprite_->Enabled());
  // (1, 1) is more than two units from the area's centre at (3, 0), so this lift counts as
  // outside.
  fingers_.Drag(0, ScreenOf({1, 1, 0}), 4).Hold(1).Release(0).Step();
  EXPECT_TRUE(resting_->ActiveSelf());
  EXPECT_EQ(step_->GetTransform().Position(), Vector3(0, 0, 0)) << "the copy jumps back";
  EXPECT_FALSE(sprite_->Enabled());
  EXPECT_EQ(endAction->runs, 1);
  // The return is animated as well: the item grows back to its remembered scale of 2, not to the 1
  // it popped in to.
  StepFrames(30);
  EXPECT_EQ(resting_->GetTransform().LocalScale(), Vector3(2.0f));
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(DragToWorldTest, AReleaseInsideTakesTheAreaAndEndsTheStep) {
  auto done = Step<Probe>("done");
  step_->completeDrag = done;
  auto run = step_->Execute({});
  // The lift is half a unit above the area's centre, and the held frame lets the step see the copy
  // there first.
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Drag(0, ScreenOf({3, 0.5f, 0}), 5).Hold(1).Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(done->runs, 1);
  EXPECT_FALSE(area_->Active()) << "taken";
  EXPECT_FALSE(step_->GetSceneObject().ActiveSelf()) << "the copy disappears";
}

TEST_F(DragToWorldTest, ACancellationEndsTheStepAndRemovesItsHandlers) {
  Engine::CancellationTokenSource source;
  auto run = step_->Execute(source.Token());
  source.Cancel();
  // The cancellation is noticed on a later frame, and the run then ends as a success, so awaiting
  // code meets no error.
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The same press hides the resting item while a run is waiting, so an item that stays visible
  // shows that the handlers were removed.
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_TRUE(resting_->ActiveSelf()) << "a selection no longer reaches the step";
}

}  // namespace
