/*
 * Plays scripted finger gestures against five drag and hold steps and checks the positions,
 * sounds, vibration pulses and completion that follow. A test builds the scene objects, wires them
 * into a step's fields and calls Execute for a run handle, then lets the finger script or
 * StepFrames advance the frames on which the step works. Time is therefore counted in frames of
 * 1/60 s, and positions in world units that Screen turns into touch pixels. Fields that a step
 * reads at creation must be set before its object is switched on. Recorded sounds and pulses add
 * up over a whole test, so later counts include earlier gestures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/ui/graphic.hpp"
#include "games/mechanics/axis_drags/multi_direction_drag.hpp"
#include "games/mechanics/axis_drags/path_drag.hpp"
#include "games/mechanics/axis_drags/plug_drag.hpp"
#include "games/mechanics/axis_drags/push_drag.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/drag/draggable.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::EngineTest;
using TestSupport::FingerScript;
namespace Axis = Games::Mechanics::AxisDrags;

// With the main camera of the scene helpers a world unit is 192 pixels about (540, 960).
Vector2 Screen(float x, float y) { return {540.0f + 192.0f * x, 960.0f + 192.0f * y}; }

// Counts exact matches, repeats included, and narrows the result to int so that it compares with
// plain int literals in the expectations.
int Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Registers the game types and sets up the main camera before each test, and holds the factories
// for steps and touchable objects that the tests share.
class AxisDragsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    // Screen assumes this camera's scale, so it has to exist before the first finger goes down.
    TestSupport::CreateMainCamera();
  }

  // An object the touch layer selects under a finger.
  // Creation steps read template values: set them up on an inactive object, then switch it on.
  template <class T>
  static Ref<T> Inactive(const char* name) {
    auto object = Engine::SceneObject::Create(name);
    // Switching off comes before AddComponent, otherwise the component's creation step would run
    // at once and read fields the test has not filled in yet. The caller has to switch the object
    // on again when the fields are ready.
    object->SetActive(false);
    return object->AddComponent<T>();
  }

  // Builds an object with a one-unit box around its position, so a finger up to half a unit away,
  // 96 pixels, hits it. The selectable goes out through the pointer because the steps need that
  // component, while the tests move and read the returned object.
  static Ref<Engine::SceneObject> Pickable(const char* name, const Vector3& at,
                                           Ref<Engine::TouchSelectable>* selectable) {
    auto object = Engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(at);
    object->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    *selectable = object->AddComponent<Engine::TouchSelectableByFinger>();
    return object;
  }
};

TEST_F(AxisDragsTest, PushDragStepsDownThroughTheResistanceToItsWinHeightWhileEveryTouchRaisesTheOther) {
  Ref<Engine::TouchSelectable> selectable;
  auto pushed = Pickable("Pushed", {0, 0, 0}, &selectable);
  auto rising = Engine::SceneObject::Create("Rising");
  auto body = rising->AddComponent<Engine::Rigidbody2D>();
  // Without gravity the body moves only when the step drives it, so its height and its zero
  // velocity can be put down to the push alone.
  body->SetGravityScale(0.0f);

  auto push = Inactive<Axis::DragToPush>("Push");
  push->selectable = selectable;
  push->dragTarget = pushed->TransformRef();
  push->pushBackObjRb = body;
  push->pushBackObj = rising->TransformRef();
  push->maxPushUp = 0.5f;
  push->maxYPosition = 1.0f;
  push->touchYPosition = -0.5f;
  push->winYPosition = -1.0f;
  push->speed = 2.0f;
  push->pushSFX = "push";
  push->completePushSFX = "done";
  push->GetSceneObject().SetActive(true);
  // The value is taken over when the object is switched on, so 2 here also shows that the fields
  // were filled in before creation.
  EXPECT_FLOAT_EQ(push->tempSpeed, 2.0f);

  Engine::CancellationTokenSource source;
  auto run = push->Execute(source.Token());
  FingerScript fingers;
  // This finger lands three units away from the pushed object in both axes, well outside its box,
  // and stays for 40 frames, about 0.67 s. That is long enough for the other object to pass
  // maxPushUp, 0.5, and be stopped.
  fingers.Press(1, Screen(3, 3)).Hold(40);
  EXPECT_GT(rising->GetTransform().Position().y, 0.5f) << "a touch anywhere pushes the other object up";
  EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f) << "above its ceiling it is stopped";
  EXPECT_EQ(pushed->GetTransform().Position().y, 0.0f) << "that finger never selected the pushed object";
  // The first finger is gone for a frame before the second goes down, so the pushing phase starts
  // with no touch held.
  fingers.Release(1).Step();

  // The press gets a frame of its own so that the object is selected before the finger moves. The
  // finger then ends at -4, three units beyond winYPosition, so the exact -1 below can only come
  // from the step placing the object there.
  fingers.Press(0, Screen(0, 0)).Step().Drag(0, Screen(0, -4), 40);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(pushed->GetTransform().Position().y, -1.0f) << "placed on the win height, never below";
  EXPECT_EQ(Count(Audio().played, "done"), 1);
  EXPECT_GT(Count(Audio().played, "push"), 0) << "the resistance zone was crossed";
  // The number of resisted steps depends on the frame pattern, so the two effects are compared
  // with each other and not with a fixed count.
  EXPECT_EQ(Vibration().defaultPulses, Count(Audio().played, "push")) << "one pulse per resisted step";
  fingers.Release(0).Step();
}

TEST_F(AxisDragsTest, PathDragPlacesTheFollowerOnTheCurveAndWinsOnReleaseNearTheTarget) {
  Ref<Engine::TouchSelectable> selectable;
  auto handle = Pickable("Handle", {0, 0, 0}, &selectable);
  auto draggable = handle->AddComponent<VisualFlow::Drag::Draggable>();
  auto follower = Engine::SceneObject::Create("Follower");
  // Depth 4 here and depth 5 on the curve points both differ from 0, so the depth check at the end
  // cannot pass just because nothing was written.
  follower->GetTransform().SetPosition({0, 0, 4});
  auto point = [](const Vector3& at) {
    auto p = Engine::SceneObject::Create("Point");
    p->GetTransform().SetPosition(at);
    return p->TransformRef();
  };

  auto path = Inactive<Axis::DragToMoveObjectInPath>("Path");
  path->dragTransform = handle->TransformRef();
  path->selectable = selectable;
  path->dragTranslate = draggable;
  // Progress is the handle's height within its limits: with -1 and 1, a height y gives (y + 1) /
  // 2, so this target lies at y = 0.5.
  path->targetProgress = 0.75f;
  path->moveObject = follower->TransformRef();
  path->moveObjectTargetRotation = 40.0f;
  path->orientation = VisualFlow::Orientation::Vertical;
  path->limitYLower = -1.0f;
  path->limitYUpper = 1.0f;
  path->point1 = point({-2, 0, 5});
  path->point2 = point({0, 4, 5});
  path->point3 = point({2, 0, 5});
  // The object is switched on as horizontal so that its creation step locks Y, which shows when
  // the orientation is read.
  path->orientation = VisualFlow::Orientation::Horizontal;
  path->GetSceneObject().SetActive(true);
  EXPECT_TRUE(draggable->LockY) << "orientation is read at creation";
  // Changing orientation later does not redo the creation step, so the locks are swapped by hand.
  // With Y still locked the handle could not follow the vertical drags below.
  draggable->LockY = false;
  path->orientation = VisualFlow::Orientation::Vertical;
  draggable->LockX = true;

  Engine::CancellationTokenSource source;
  auto run = path->Execute(source.Token());
  FingerScript fingers;
  // Height 0.2 gives progress (0.2 + 1) / 2 = 0.6. Releasing there must leave the run open, since
  // the win is judged on release and this is still too far off.
  fingers.Press(0, Screen(0, 0)).Step().Drag(0, Screen(0, 0.2f), 10).Hold(3).Release(0).Step();
  EXPECT_NEAR(path->progress, 0.6f, 1e-3f);
  EXPECT_FALSE(run.IsCompleted()) << "0.15 from the target";

  // The handle stayed at 0.2 after the first release, so the second press has to start there to
  // hit it. Ending at 0.5 gives (0.5 + 1) / 2 = 0.75, exactly the target.
  fingers.Press(0, Screen(0, 0.2f)).Step().Drag(0, Screen(0, 0.5f), 10).Hold(3).Release(0).Step();
  EXPECT_NEAR(path->progress, 0.75f, 1e-3f);
  EXPECT_TRUE(path->complete);
  // The release sets complete; one more frame is allowed for the waiting run to see it, clean up
  // and finish.
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(selectable->Enabled()) << "the clean-up disables the handle's selectable";
  const Vector3 at = follower->GetTransform().Position();
  // Near progress 0.75 the curve gives x = 0.0625 * -2 + 0.5625 * 2 = 1 and y = 0.375 * 4 = 1.5.
  // The expected point uses the actual progress, so a small drag error does not count twice.
  const Vector2 expected = Axis::Bezier(path->progress, {-2, 0}, {0, 4}, {2, 0});
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.y, expected.y, 1e-4f);
  EXPECT_EQ(at.z, 0.0f) << "always at depth 0";
  // The rotation grows with progress: 0.75 of the 40 degree target is 30.
  EXPECT_NEAR(follower->GetTransform().EulerAngles().z, 30.0f, 0.05f);

  auto again = path->Execute(source.Token());
  EngineTest::StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "complete is never reset: a second run ends at once";
}

// Lays out one plug, socket and battery scene for the plug tests. The plug starts at x = 1, to the
// side of a socket at (0, 2.5), and must line up at x = 0 before it may rise above y = 1. Each
// test changes what it needs before calling Execute.
class PlugDragTest : public AxisDragsTest {
 protected:
  void SetUp() override {
    AxisDragsTest::SetUp();
    plugObject_ = Engine::SceneObject::Create("Plug");
    plugObject_->GetTransform().SetPosition({1, 0, 0});
    auto area = plugObject_->AddComponent<VisualFlow::Areas::BoxArea>();
    auto socket = Engine::SceneObject::Create("Socket");
    socket->GetTransform().SetPosition({0, 2.5f, 0});
    battery_ = Engine::SceneObject::Create("Battery")->AddComponent<Engine::Image>();
    low_ = Engine::SceneObject::Create("Low")->AddComponent<Engine::Image>();

    plug_ = Engine::SceneObject::Create("PlugDrag")->AddComponent<Axis::DragToPlug>();
    plug_->battery = battery_;
    plug_->batteryLow = low_;
    plug_->selectArea = area;
    plug_->dragObject = plugObject_->TransformRef();
    plug_->winDirection = Axis::WinDirection::Up;
    plug_->winPosition = socket->TransformRef();
    plug_->delta = 0.2f;
    plug_->worldPosYLimitUpper = 1.0f;
    plug_->worldPosYLimitLower = -1.0f;
    plug_->worldPosXLimitRight = 2.0f;
    plug_->worldPosXLimitLeft = -2.0f;
    // The way in runs past the ordinary upper limit of 1 up to 2, and the snap covers the last
    // half unit to the socket at 2.5.
    plug_->worldPosYWinUp = 2.0f;
    plug_->worldPosXWinUp = 0.0f;
    plug_->snapSound = "snap";
    plug_->completeSound = "charged";
  }

  Ref<Engine::SceneObject> plugObject_;
  Ref<Engine::Image> battery_;
  Ref<Engine::Image> low_;
  Ref<Axis::DragToPlug> plug_;
};

TEST_F(PlugDragTest, OutOfLineThePlugStopsAtTheEdgeLinedUpItEntersSnapsAndChargesTheBattery) {
  Engine::CancellationTokenSource source;
  auto run = plug_->Execute(source.Token());
  EXPECT_EQ(battery_->FillAmount(), 0.0f);
  FingerScript fingers;
  fingers.Press(0, Screen(1, 0)).Step().Drag(0, Screen(1, 1.5f), 15);
  EXPECT_FLOAT_EQ(plugObject_->GetTransform().Position().y, 1.0f) << "out of line: held at the edge";
  // The sideways leg comes first, while the plug is still held at 1, and the upward leg follows
  // once x is 0. The finger goes on to 2.5, but the plug may only follow to worldPosYWinUp, 2.
  fingers.Drag(0, Screen(0, 1.5f), 15).Drag(0, Screen(0, 2.5f), 15);
  EXPECT_NEAR(plugObject_->GetTransform().Position().x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(plugObject_->GetTransform().Position().y, 2.0f) << "in line: enters, no deeper than the socket";
  // The finger moves a full unit sideways while the plug is above the edge, so a plug that still
  // followed in x would end near 1.
  fingers.Drag(0, Screen(1, 2.5f), 10);
  EXPECT_NEAR(plugObject_->GetTransform().Position().x, 0.0f, 1e-3f) << "past the edge: no side moves";

  fingers.Release(0).Step();
  EXPECT_TRUE(plug_->won);
  EXPECT_EQ(Count(Audio().played, "snap"), 1);
  EngineTest::StepFrames(33);  // the snap, 0.5 s
  EXPECT_NEAR(plugObject_->GetTransform().Position().y, 2.5f, 1e-3f);
  EXPECT_EQ(Count(Audio().played, "charged"), 1) << "0.2 s after the snap sound";
  EXPECT_FALSE(run.IsCompleted()) << "the battery still charges";
  EXPECT_FALSE(plug_->movable);
  // These frames end about 1.05 s after the 0.5 s snap. A fill near one half there means that the
  // whole charge takes about 2 s.
  EngineTest::StepFrames(60);
  EXPECT_NEAR(battery_->FillAmount(), 0.5f, 0.05f);
  // Another 65 frames bring the time since the snap to about 2.1 s, just past a full charge.
  EngineTest::StepFrames(65);
  EXPECT_EQ(battery_->FillAmount(), 1.0f);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "chargeDuration after the snap";
  EXPECT_EQ(Vibration().strongPulses, 1) << "one pulse when the snap lands";
}

TEST_F(PlugDragTest, WithoutABatteryTheStepCompletesRightAfterTheSnap) {
  plug_->battery = {};
  // The plug starts in line and already above the edge at 1, so a press and release without a drag
  // is enough to win.
  plugObject_->GetTransform().SetPosition({0, 1.5f, 0});
  Engine::CancellationTokenSource source;
  auto run = plug_->Execute(source.Token());
  FingerScript fingers;
  fingers.Press(0, Screen(0, 1.5f)).Step().Release(0).Step();
  // This covers the 0.5 s snap but leaves almost no time beyond it, so a run that still waited for
  // a charge would not be finished.
  EngineTest::StepFrames(33);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(PlugDragTest, TheLowBatteryBlinksOnceAtATimeAndStopsWithItsComponent) {
  Engine::CancellationTokenSource first;
  auto run = plug_->Execute(first.Token());
  // A quarter of a second is half the way to the first toggle at 0.5 s, so the first run is
  // cancelled with its blink under way.
  EngineTest::StepFrames(15);
  first.Cancel();
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
  // A second run restarts the blink rather than adding one that toggles against the first.
  Engine::CancellationTokenSource second;
  auto again = plug_->Execute(second.Token());
  // A blink left over from the first run would have toggled 14 frames into this wait and switched
  // the image off.
  EngineTest::StepFrames(21);  // 0.6 s after the first run began, 0.35 s into the second
  EXPECT_TRUE(low_->Enabled()) << "only the second run's blink runs: it has not toggled yet";
  EngineTest::StepFrames(12);
  EXPECT_FALSE(low_->Enabled()) << "0.5 s into the second run";

  plug_->SetEnabled(false);
  // This reaches about 2.05 s after the second run began. A blink still toggling every 0.5 s would
  // have switched the image on, off and on again by then, so finding it off shows that it stopped.
  EngineTest::StepFrames(90);
  EXPECT_FALSE(low_->Enabled()) << "a switched-off component blinks no more";
  second.Cancel();
  EngineTest::StepFrames(1);
}

TEST_F(AxisDragsTest, MultiDirectionDragAdvancesTowardTheTargetOnlyForAllowedDirections) {
  Ref<Engine::TouchSelectable> selectable;
  Pickable("Handle", {0, 0, 0}, &selectable);
  auto mover = Engine::SceneObject::Create("Mover");
  auto target = Engine::SceneObject::Create("Target");
  target->GetTransform().SetPosition({1, 0, 0});

  auto drag = Engine::SceneObject::Create("Drag")->AddComponent<Axis::MultipleDirectionDrag>();
  drag->selectable = selectable;
  drag->moveObject = mover->TransformRef();
  drag->target = target->TransformRef();
  // Directions only decide whether a drag counts. The movement itself heads for the target, so an
  // upward drag moves the object along x.
  drag->dragDirections = {Axis::DragDirection::Up};
  drag->speed = 3.0f;
  drag->dragSound = "slide";
  Engine::CancellationTokenSource source;
  auto run = drag->Execute(source.Token());

  FingerScript fingers;
  fingers.Press(0, Screen(0, 0)).Step().Drag(0, Screen(1, 0), 10);
  EXPECT_EQ(mover->GetTransform().Position(), Vector3(0, 0, 0)) << "sideways is not allowed";
  EXPECT_EQ(Count(Audio().played, "slide"), 0);
  // The finger continues from x = 1 straight up, so these ten frames hold only allowed movement:
  // 10 * 3 / 60 = 0.5 units, with the sound played on each of them.
  fingers.Drag(0, Screen(1, 0.5f), 10);
  EXPECT_NEAR(mover->GetTransform().Position().x, 10 * 3.0f / 60.0f, 1e-4f) << "speed x frame time per update";
  EXPECT_EQ(Count(Audio().played, "slide"), 10);
  fingers.Release(0).Step();
  EXPECT_FALSE(selectable->IsSelected()) << "the release deselects";
  EXPECT_EQ(Count(Audio().stopped, "slide"), 1);

  // The object kept its 0.5 from the first drag. At 0.05 per frame it needs about 8 more frames to
  // come within 0.1 of the target, so 30 are ample.
  fingers.Press(0, Screen(0, 0)).Step().Drag(0, Screen(0, 2), 30);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "within 0.1 of the target";
  EXPECT_GT(mover->GetTransform().Position().x, 0.9f);
  fingers.Release(0).Step();
}

TEST_F(AxisDragsTest, HoldToMoveCompletesOnTimeAndALiftedFingerRestartsTheCount) {
  // Neither area is moved from where it is created, so the two coincide throughout and only the
  // finger's presses vary.
  auto interactor = Engine::SceneObject::Create("Interactor")->AddComponent<VisualFlow::Areas::BoxArea>();
  auto zone = Engine::SceneObject::Create("Zone")->AddComponent<VisualFlow::Areas::BoxArea>();
  auto creeper = Engine::SceneObject::Create("Creeper");
  auto destination = Engine::SceneObject::Create("Destination");
  destination->GetTransform().SetPosition({3, 0, 0});

  auto hold = Engine::SceneObject::Create("Hold")->AddComponent<Axis::HoldToMoveTarget>();
  hold->interactor = interactor;
  hold->interactTarget = zone;
  hold->holdTarget = 0.5f;
  hold->trasformTarget = creeper->TransformRef();
  hold->moveTarget = destination->TransformRef();
  hold->pickSound = "pick";
  hold->completeSound = "full";
  Engine::CancellationTokenSource source;
  auto run = hold->Execute(source.Token());

  FingerScript fingers;
  // 20 frames are a third of a second, short of the 0.5 s target, so this press must not complete
  // the step.
  fingers.Press(0, Screen(-2, -2)).Hold(20).Release(0).Step();
  EXPECT_EQ(hold->holdTime, 0.0f) << "lifting restarts the count";
  const float crept = creeper->GetTransform().Position().x;
  // The object advances by frame time divided by holdTarget, which is 2 units per second: 20
  // frames give about 0.67. Lifting clears the count but not this distance.
  EXPECT_NEAR(crept, 20.0f / 60.0f / 0.5f, 0.05f) << "where the finger is does not matter";
  EXPECT_FALSE(run.IsCompleted());

  // 29 frames are 0.48 s, just short of the target. Had the first press still counted, the total
  // would be about 0.82 s and the run would be over by now.
  fingers.Press(0, Screen(2, 2)).Hold(29);
  EXPECT_FALSE(run.IsCompleted());
  fingers.Hold(2);
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "0.5 s of one press";
  // Both presses together move it about 1.7 of the 3 units, so the destination is still far off
  // when the time is up.
  EXPECT_LT(creeper->GetTransform().Position().x, 3.0f) << "completes on time, not on arrival";
  // The pick sound plays once for each press, the abandoned one included.
  EXPECT_EQ(Count(Audio().played, "pick"), 2);
  EXPECT_GE(Count(Audio().played, "full"), 1);
  fingers.Release(0).Step();
}

}  // namespace
