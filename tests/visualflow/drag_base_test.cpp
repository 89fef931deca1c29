/*
 * The behaviour shared by the drag steps is tested through a small subclass whose outcome the test
 * chooses. Activating the step's node prepares it, Execute starts listening for fingers, a pick
 * calls the start hook, finger updates reach the update hook, and a lift calls the end hook, which
 * may complete the run, fail the attempt or leave it waiting. The remaining tests cover
 * cancellation, destruction inside a hook, the pull of locked axes, and the headers and highlight
 * effect that accompany a held item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/drag/base_drag.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Drag;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

// A drag whose success the test decides: it records the hooks and completes, fails or completes
// while held as told, on the finger up.
class ScriptedDrag : public BaseDrag {
 public:
  // Nothing leaves the run waiting after a lift, which suits tests that end it by cancelling or
  // that look only at the hooks.
  enum class OnEnd { Nothing, Complete, Fail };
  OnEnd onEnd = OnEnd::Nothing;
  // The hooks append to one string, so a single comparison checks their order as well as their
  // number.
  std::string trace;
  // Counts calls and not frames: with two fingers down, one frame adds two.
  int updates = 0;
  // The part of updates that arrived while the base class had its dragging flag set.
  int movedUpdates = 0;

  using BaseDrag::CompleteStillDraggable;

 protected:
  void OnDragStart() override { trace += "start;"; }
  void OnDragUpdate(Engine::Finger&) override {
    ++updates;
    if (dragging) ++movedUpdates;
  }
  void OnDragEnd(Engine::Finger&) override {
    // Recorded before the outcome is reported, so the trace already holds this entry when
    // completion or failure sets off further work.
    trace += "end;";
    if (onEnd == OnEnd::Complete) InvokeDragComplete();
    if (onEnd == OnEnd::Fail) InvokeDragFailed();
  }
};

// One item and one scripted step are shared by the tests. The step is created but not executed
// here, so a test can still assign actions, listeners and the outcome before it calls Execute.
class DragBaseTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
    item_ = Node("item");
    item_->AddComponent<Engine::BoxCollider>();
    selectable_ = item_->AddComponent<Engine::TouchSelectable>();
    draggable_ = item_->AddComponent<Draggable>();
    // Inactive until both references are set, because activation initialises the step and that
    // already uses the item.
    auto node = Node("drag", {}, false);
    drag_ = node->AddComponent<ScriptedDrag>();
    drag_->selectable = selectable_;
    drag_->draggable = draggable_;
    node->SetActive(true);
  }

  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  Ref<Engine::Camera> camera_;
  Ref<Engine::SceneObject> item_;
  Ref<Engine::TouchSelectable> selectable_;
  Ref<Draggable> draggable_;
  Ref<ScriptedDrag> drag_;
  TestSupport::FingerScript fingers_;
};

// Nothing is executed here: activating the node in SetUp must already have done both. An enabled
// draggable would let the item move before it is picked.
TEST_F(DragBaseTest, InitialisationStopsTheMovementAndDefaultsTheTarget) {
  EXPECT_FALSE(draggable_->Enabled());
  // SetUp assigns no targetTransform, so the step falls back to the transform of the selectable's
  // object.
  EXPECT_EQ(drag_->targetTransform.TryGet(), &item_->GetTransform());
}

TEST_F(DragBaseTest, APickDragsTheItemAndARelease) {
  auto start = Step<Probe>("start");
  auto end = Step<Probe>("end");
  drag_->startDragAction = start;
  drag_->endDragAction = end;
  drag_->onEnd = ScriptedDrag::OnEnd::Complete;
  auto run = drag_->Execute({});

  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_TRUE(selectable_->IsSelected());
  EXPECT_TRUE(drag_->isSelected);
  EXPECT_TRUE(draggable_->Enabled());
  EXPECT_EQ(drag_->trace, "start;");
  EXPECT_EQ(Vibration().defaultPulses, 1);
  EXPECT_EQ(start->runs, 1);

  fingers_.Drag(0, ScreenOf({2, 1, 0}), 4);
  EXPECT_NEAR(item_->GetTransform().Position().x, 2.0f, 1e-3f) << "the item follows the finger";
  // The drag takes four steps, and the bound is one lower, so one update may come before the
  // dragging flag is set.
  EXPECT_GE(drag_->movedUpdates, 3);

  fingers_.Release(0).Step();
  EXPECT_EQ(drag_->trace, "start;end;");
  EXPECT_FALSE(selectable_->IsSelected());
  // Lifting undoes what the pick switched on, so the item is movable only while it is held.
  EXPECT_FALSE(draggable_->Enabled());
  EXPECT_EQ(end->runs, 1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the update's poll follows the frame's finger events";
  EXPECT_TRUE(drag_->Completed());
  EXPECT_FALSE(selectable_->Enabled()) << "the closing step disables the selectable";
}

// Each row changes one thing about the scene and runs a complete pick attempt on the same step.
// The scene must therefore be restored at the end of each pass, or one row would decide the next.
TEST_F(DragBaseTest, OnlyARayThatFirstHitsTheItemItselfPicks) {
  struct Row {
    std::string name;
    Vector3 itemPosition;
    bool coverInFront = false;
    bool colliderOnChild = false;
    bool picked;
  };
  const Row rows[] = {
      {"the item under the finger", {0, 0, 0}, false, false, true},
      {"another collider in front of it", {0, 0, 0}, true, false, false},
      {"beyond the 60 units of the ray", {0, 0, 51}, false, false, false},
      {"a collider on a child of the item", {0, 0, 0}, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    item_->GetTransform().SetPosition(row.itemPosition);
    Ref<Engine::SceneObject> extra;
    if (row.coverInFront) {
      extra = Node("cover");
      // On the camera's side of the item, so the ray meets this collider first and the item behind
      // it is not picked.
      extra->GetTransform().SetPosition({0, 0, -2});
      extra->AddComponent<Engine::BoxCollider>();
    }
    if (row.colliderOnChild) {
      // With the item's own collider off, the ray can reach only the child's. A hit on a child
      // does not count as a hit on the item.
      item_->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
      extra = Node("child", item_);
      extra->AddComponent<Engine::BoxCollider>();
    }
    // A new source for each row, since a cancelled one can't be used again and the step is
    // executed afresh every time.
    Engine::CancellationTokenSource source;
    auto run = drag_->Execute(source.Token());
    fingers_.Press(0, ScreenOf(row.itemPosition)).Step();
    EXPECT_EQ(selectable_->IsSelected(), row.picked);
    fingers_.Release(0).Step();
    // The lift completes nothing because onEnd is Nothing, so cancelling is what ends the run,
    // whether or not the row picked the item.
    source.Cancel();
    StepFrames(1);
    EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled wait is absorbed";
    // Destroyed at once, so that the cover or child is not in the way of the next row's ray.
    if (extra) Engine::Object::DestroyImmediate(extra);
    item_->GetComponent<Engine::BoxCollider>()->SetEnabled(true);
    // The end of a run disables the selectable, and without this the next row could not be picked
    // for the wrong reason.
    selectable_->SetEnabled(true);
  }
}

// The second finger lands away from the item at (-3, -3), yet it takes part in the drag as the
// first one does.
TEST_F(DragBaseTest, EitherOfTwoFingersMovesAndEndsTheDrag) {
  auto run = drag_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Press(1, ScreenOf({-3, -3, 0})).Step();
  // Taken after both presses, so the difference counts only the drag: three steps with two fingers
  // give six updates, where one finger alone would give three.
  const int before = drag_->updates;
  fingers_.Drag(1, ScreenOf({-2, -3, 0}), 3);
  EXPECT_GE(drag_->updates - before, 6) << "both fingers' updates reach the hook";
  EXPECT_GE(drag_->movedUpdates, 3);
  fingers_.Release(1).Step();
  EXPECT_EQ(drag_->trace, "start;end;") << "lifting the other finger ends the drag";
  EXPECT_FALSE(selectable_->IsSelected());
  EXPECT_TRUE(fingers_.IsHeld(0));
}

// Execute is called once. A failure runs its action and leaves the run open, so the second pick
// belongs to the same step.
TEST_F(DragBaseTest, AFailedDropLetsThePlayerTryAgainInTheSameStep) {
  auto failed = Step<Probe>("failed");
  drag_->dragFailed = failed;
  drag_->onEnd = ScriptedDrag::OnEnd::Fail;
  auto run = drag_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step().Release(0).Step();
  EXPECT_EQ(failed->runs, 1);
  StepFrames(2);
  EXPECT_FALSE(run.IsCompleted());

  drag_->onEnd = ScriptedDrag::OnEnd::Complete;
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_EQ(drag_->trace, "start;end;start;") << "picked again";
  fingers_.Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// Completion and lift come apart here. The run ends while the finger is down, and the later lift
// must still call the end hook, run endDragAction and deselect the item.
TEST_F(DragBaseTest, CompletedWhileHeldTheItemIsStillReleasedByItsFinger) {
  auto succeed = Step<Probe>("succeed");
  auto end = Step<Probe>("end");
  drag_->dragSucceed = succeed;
  drag_->endDragAction = end;
  auto run = drag_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  drag_->CompleteStillDraggable();
  // One frame with the finger down lets the waiting run notice the completion. The ASSERT stops
  // the test here, since the checks below make sense only after it.
  fingers_.Hold(1);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(succeed->runs, 1);
  EXPECT_TRUE(selectable_->IsSelected()) << "still held";

  fingers_.Release(0).Step();
  EXPECT_EQ(drag_->trace, "start;end;");
  EXPECT_EQ(end->runs, 1);
  // In an ordinary lift the draggable is switched off again, so code that completes a held drag
  // must not count on that happening.
  EXPECT_TRUE(draggable_->Enabled()) << "the deselect handler is gone, so the movement stays on";
}

TEST_F(DragBaseTest, ACancelledLevelEndsTheStepNormallyAndStillRunsTheSuccessStep) {
  auto succeed = Step<Probe>("succeed");
  drag_->dragSucceed = succeed;
  Engine::CancellationTokenSource source;
  auto run = drag_->Execute(source.Token());
  // Lets the run settle into its wait, so the cancellation interrupts a waiting step and not one
  // that is just starting.
  StepFrames(2);
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(drag_->Completed());
  EXPECT_EQ(succeed->runs, 1);

  // Its finger handlers are gone: a touch on the item picks nothing now.
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_FALSE(selectable_->IsSelected());
}

TEST_F(DragBaseTest, DestroyingTheStepInsideItsHookIsSafe) {
  // The listener runs in the middle of the pick, so the base class comes back from this call to a
  // destroyed step and must check for that before it goes on.
  drag_->onStartDrag.AddListener(Engine::Delegate<void()>([this] { Engine::Object::DestroyImmediate(drag_); }));
  auto start = Step<Probe>("start");
  drag_->startDragAction = start;
  auto run = drag_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_FALSE(drag_);
  EXPECT_EQ(start->runs, 0) << "a destroyed step starts nothing more";
  // The finger is still down when the step dies, so its lift is one more event that must not reach
  // the destroyed step.
  fingers_.Release(0).Step();
  StepFrames(1);
  // Asks only that the run has ended, whether as a success or not. A run left open would keep its
  // caller waiting.
  EXPECT_TRUE(run.IsCompleted());
}

// Enabled and selected by hand with no finger down, so the pull is the only thing that moves the
// item. Both flags are set while it is still at the origin, which is the start it returns to.
TEST_F(DragBaseTest, LockedAxesArePulledBackAtMost150UnitsPerSecond) {
  draggable_->LockX = true;
  draggable_->LockY = true;
  draggable_->SetEnabled(true);
  selectable_->SetSelected(true);
  // Far off diagonally: one 0.1 s frame pulls it back 15 units along the line to the start.
  item_->GetTransform().SetPosition({30, 40, 0});
  // The distance is 50 and the reach is 150 * 0.1 = 15, which is 0.3 of the way: 30 becomes 21 and
  // 40 becomes 28.
  StepFrames(1, 0.1f);
  const Vector3 p = item_->GetTransform().Position();
  EXPECT_NEAR(p.x, 21.0f, 1e-3f);
  EXPECT_NEAR(p.y, 28.0f, 1e-3f);
  // 35 units remain: two frames bring that to 20 and then 5, and in the third the start is within
  // the 15 unit reach.
  StepFrames(3, 0.1f);
  EXPECT_EQ(item_->GetTransform().Position(), Vector3(0, 0, 0)) << "placed on the start once within reach";
}

TEST_F(DragBaseTest, HeadersStartHiddenEachInItsOwnWay) {
  auto spriteNode = Node("sprite header", {}, false);
  auto sprite = spriteNode->AddComponent<Engine::SpriteRenderer>();
  auto spriteHeader = spriteNode->AddComponent<SpriteHeader>();
  spriteHeader->spriteRenderer = sprite;
  spriteNode->SetActive(true);
  EXPECT_FALSE(sprite->Enabled());
  EXPECT_TRUE(spriteNode->ActiveSelf()) << "a sprite header keeps its object on";
  // No trans was assigned, so the header falls back to its own transform.
  EXPECT_EQ(spriteHeader->trans.TryGet(), &spriteNode->GetTransform());

  auto pivot = Node("pivot");
  pivot->GetTransform().SetPosition({1, 2, 3});
  auto meshNode = Node("mesh header", {}, false);
  auto meshHeader = meshNode->AddComponent<MeshHeader>();
  meshHeader->customPivot = Engine::RefTo(&pivot->GetTransform());
  // The object is switched off during its own activation, so it is already inactive when this call
  // returns.
  meshNode->SetActive(true);
  EXPECT_FALSE(meshNode->ActiveSelf()) << "a mesh header switches its object off";
  // Center comes from the custom pivot. The header's own node was given no position.
  EXPECT_EQ(meshHeader->Center(), Vector3(1, 2, 3));

  // Shown while the item is held, hidden when it is let go.
  drag_->headerGraphic = spriteHeader;
  auto run = drag_->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_TRUE(sprite->Enabled());
  fingers_.Release(0).Step();
  EXPECT_FALSE(sprite->Enabled());
}

// A second step is built on the same item because checkFx has to be set before creation, and the
// fixture's step already exists. That one is not executed here.
TEST_F(DragBaseTest, TheHighlightEffectComesFromItsResourceAndFollowsTheHeldItem) {
  auto node = Node("fx drag", {}, false);
  auto drag = node->AddComponent<ScriptedDrag>();
  drag->selectable = selectable_;
  drag->draggable = draggable_;
  drag->checkFx = true;
  node->SetActive(true);
  ASSERT_TRUE(drag->dragFxTrans);
  // The effect hangs under the step's node and not under the item, so it does not move with the
  // item by itself and has to be placed at each finger update.
  EXPECT_EQ(drag->dragFxTrans->Parent(), &node->GetTransform());
  EXPECT_FALSE(drag->dragFxTrans->GetSceneObject().ActiveSelf());

  auto run = drag->Execute({});
  fingers_.Press(0, ScreenOf({0, 0, 0})).Step();
  EXPECT_TRUE(drag->dragFxTrans->GetSceneObject().ActiveSelf());
  fingers_.Drag(0, ScreenOf({1, 1, 0}), 3).Hold(1);  // the effect follows at the next finger update
  EXPECT_NEAR(drag->dragFxTrans->Position().x, item_->GetTransform().Position().x, 1e-4f);
  fingers_.Release(0).Step();
  EXPECT_FALSE(drag->dragFxTrans->GetSceneObject().ActiveSelf());
}

}  // namespace
