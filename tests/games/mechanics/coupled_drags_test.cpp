/*
 * Drives two coupled drags and a dust effect with scripted fingers and checks where the objects
 * stand afterwards. Grabbing one object also moves others: a pair mirrors around a height, while
 * linked objects of the opposite group move the other way. The drag tests wire areas and
 * transforms, call Execute, then press, drag and release, since winning is decided on release. The
 * step of an update is capped by the speed setting, not by the finger's distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene_object.hpp"
#include "games/mechanics/coupled_drags/group_drag.hpp"
#include "games/mechanics/coupled_drags/linked_drag.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::EngineTest;
using TestSupport::FingerScript;
namespace Coupled = Games::Mechanics::CoupledDrags;

// World units to pixels at 192 pixels a unit around (540, 960): Screen(-2, 1.05) gives (156,
// 1161.6).
Vector2 Screen(float x, float y) { return {540.0f + 192.0f * x, 960.0f + 192.0f * y}; }

class CoupledDragsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
  }

  // An object that carries its own grab area.
  static Ref<VisualFlow::Areas::BoxArea> Grabbable(const char* name, const Vector3& at) {
    auto object = Engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(at);
    return object->AddComponent<VisualFlow::Areas::BoxArea>();
  }

  static float Y(const Ref<VisualFlow::Areas::BoxArea>& area) { return area->GetTransform().Position().y; }
  static float X(const Ref<VisualFlow::Areas::BoxArea>& area) { return area->GetTransform().Position().x; }
};

TEST_F(CoupledDragsTest, GroupDragMirrorsThePairStopsBothOnTheLowerLimitAndWinsLevel) {
  // From 1.05 the eighth step of 0.3 starts at -1.35, just outside the band of the limit at -1.5,
  // and would end at -1.65, beyond the band on the far side.
  auto first = Grabbable("First", {-2, 1.05f, 0});
  auto second = Grabbable("Second", {2, 7, 0});
  auto group = Engine::SceneObject::Create("Group")->AddComponent<Coupled::DragToMoveGroup>();
  group->selectArea1 = first;
  group->moveTransform1 = first->GetSceneObject().TransformRef();
  group->selectArea2 = second;
  group->moveTransform2 = second->GetSceneObject().TransformRef();
  group->centerHeight = 0.0f;
  group->lowerLimit = -1.5f;
  // The band around the limit is 0.2 wide in all. Speed 6 and a step of 0.3 mean 0.05 seconds an
  // update, so one uncut step could jump across it.
  group->delta = 0.1f;
  group->moveSpeed = 6.0f;  // a step of 0.3, wider than the limit band
  group->dragSound = "slide";
  Engine::CancellationTokenSource source;
  auto run = group->Execute(source.Token());
  // Execute places the second at once, before a frame is stepped: 2 x 0 - 1.05 = -1.05, whatever
  // its starting 7.
  EXPECT_FLOAT_EQ(Y(second), -1.05f) << "placed as the mirror of the first";

  FingerScript fingers;
  fingers.Press(0, Screen(-2, 1.05f)).Step().Drag(0, Screen(-2, -4), 20);
  // After eight full steps the first is at 1.05 - 2.4 = -1.35; the remaining 0.15 replaces the
  // next step, and the rest of the twenty updates push against the limit.
  EXPECT_FLOAT_EQ(Y(first), -1.5f) << "stopped on the limit, not carried across its band";
  EXPECT_FLOAT_EQ(Y(second), 1.5f) << "the mirror holds";
  fingers.Release(0).Step();
  // At -1.5 and 1.5 the pair is 3 apart, far outside delta 0.1, so this release does not finish
  // the run.
  EXPECT_FALSE(run.IsCompleted());

  // Grabbing the second and pulling it down lifts the first: five steps of 0.3 bring them level.
  fingers.Press(0, Screen(2, 1.5f)).Step().Drag(0, Screen(2, 1.0f), 5);
  // The finger went down 0.5 units but each object moved 5 x 0.3 = 1.5; the tolerance absorbs the
  // rounding of repeated float steps.
  EXPECT_NEAR(Y(first), 0.0f, 1e-4f);
  EXPECT_NEAR(Y(second), 0.0f, 1e-4f);
  fingers.Release(0).Step();
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(Audio().played.empty());
}

TEST_F(CoupledDragsTest, GroupDragWithBothHeldMovesNothing) {
  auto first = Grabbable("First", {-2, 1, 0});
  auto second = Grabbable("Second", {2, -1, 0});
  auto group = Engine::SceneObject::Create("Group")->AddComponent<Coupled::DragToMoveGroup>();
  group->selectArea1 = first;
  group->moveTransform1 = first->GetSceneObject().TransformRef();
  group->selectArea2 = second;
  group->moveTransform2 = second->GetSceneObject().TransformRef();
  group->lowerLimit = -5.0f;
  group->delta = 0.1f;
  Engine::CancellationTokenSource source;
  auto run = group->Execute(source.Token());
  FingerScript fingers;
  // The group test above shows one finger moving the pair; here the second finger's hold on the
  // other object is what blocks it.
  fingers.Press(0, Screen(-2, 1)).Press(1, Screen(2, -1)).Step().Drag(0, Screen(-2, 3), 10);
  EXPECT_FLOAT_EQ(Y(first), 1.0f);
  EXPECT_FLOAT_EQ(Y(second), -1.0f);
  fingers.Release(0).Release(1).Step();
  // The pair is still 2 apart, so the run has not been won and is ended by cancelling, with one
  // frame for it to react.
  source.Cancel();
  EngineTest::StepFrames(1);
}

class LinkedDragTest : public CoupledDragsTest {
 protected:
  // The limits form a square from -1 to 1 around the origin, which a test may override afterwards;
  // reverse puts the object in the group that moves the opposite way.
  Ref<Coupled::LinkedObject> Linked(const Ref<VisualFlow::Areas::BoxArea>& area, bool reverse) {
    auto linked = area->GetSceneObject().AddComponent<Coupled::LinkedObject>();
    linked->selectArea = area;
    linked->moveTransform = area->GetSceneObject().TransformRef();
    linked->reverseGroup = reverse;
    linked->upperLimit = 1.0f;
    linked->lowerLimit = -1.0f;
    linked->rightLimit = 1.0f;
    linked->leftLimit = -1.0f;
    return linked;
  }
};

TEST_F(LinkedDragTest, TheDraggedObjectStopsOnItsLimitTheOtherGroupMovesOppositeAndAReleaseAtTheGoalWins) {
  // From -0.35 the fifth step of 0.3 starts at 0.85, just outside the band of the limit at 1, and
  // would end at 1.15, beyond the band on the far side.
  auto dragged = Grabbable("Dragged", {0, -0.35f, 0});
  auto other = Grabbable("Other", {3, 0, 0});
  auto draggedLink = Linked(dragged, false);
  draggedLink->winPosY = 0.7f;
  Linked(other, true)->upperLimit = -5.0f;  // only the dragged object's limits count

  auto drag = Engine::SceneObject::Create("Linked")->AddComponent<Coupled::DragToMoveLinkedObjects>();
  drag->linkedObjects = {draggedLink, other->GetSceneObject().GetComponent<Coupled::LinkedObject>()};
  drag->vertical = true;
  drag->moveSpeed = 6.0f;  // a step of 0.3, wider than the limit band
  drag->delta = 0.05f;
  drag->dragSound = "slide";
  Engine::CancellationTokenSource source;
  auto run = drag->Execute(source.Token());

  FingerScript fingers;
  fingers.Press(0, Screen(0, -0.35f)).Hold(5);
  EXPECT_TRUE(Audio().played.empty()) << "no movement, no sound";
  fingers.Drag(0, Screen(0, 3), 10);
  EXPECT_FLOAT_EQ(Y(dragged), 1.0f) << "stopped on the upper limit, not carried across its band";
  // The dragged object gained 4 x 0.3 + 0.15 = 1.35, the last part cut by the limit, and the other
  // one takes over the distance really moved, not the full steps.
  EXPECT_NEAR(Y(other), -1.35f, 1e-5f) << "the other group the opposite way, not held by its own limits";
  EXPECT_EQ(Audio().played.size(), 10u) << "the sound is asked at every moving update, also at the limit";
  fingers.Release(0).Step();
  EXPECT_FALSE(run.IsCompleted()) << "0.3 from the goal";

  // One step down takes the dragged object from 1 to 0.7, its winPosY, and the other from -1.35 to
  // -1.05; the release then wins.
  fingers.Press(0, Screen(0, 1)).Step().Drag(0, Screen(0, 0.9f), 1).Release(0).Step();
  EXPECT_NEAR(Y(dragged), 0.7f, 1e-4f);
  EXPECT_NEAR(Y(other), -1.05f, 1e-4f);
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(draggedLink->selected);
}

TEST_F(LinkedDragTest, DustShowsOnePuffPerPressOnceTheFingerMoves) {
  auto area = Grabbable("Area", {0, 0, 0});
  auto dust = Engine::SceneObject::Create("Dust");
  dust->GetTransform().SetPosition({0.5f, 0.5f, 0});
  auto effect = Engine::SceneObject::Create("Effect")->AddComponent<Coupled::DustEffect>();
  effect->selectArea = area;
  effect->renderer = dust;
  EngineTest::StepFrames(1);
  EXPECT_FALSE(dust->ActiveSelf()) << "hidden before the first frame";

  FingerScript fingers;
  fingers.Press(0, Screen(0, -0.35f)).Hold(5);
  EXPECT_FALSE(dust->ActiveSelf()) << "a press without movement shows nothing";
  fingers.Drag(0, Screen(0.2f, 0), 5);
  EXPECT_TRUE(dust->ActiveSelf());
  EngineTest::StepFrames(1);
  // At 0.05 seconds an update these 60 updates last 3 seconds, well past the puff, while the
  // finger stays down; so continued movement does not start a second one.
  fingers.Drag(0, Screen(0.3f, 0), 60);
  EXPECT_FALSE(dust->ActiveSelf()) << "one puff of a second per press";
  fingers.Release(0).Step();
}

}  // namespace
