/*
 * Tests three drag steps that carry an item toward slots or an area: a physics drag that glides
 * into a slot of the matching group, a drag that returns to the last slot it claimed, and a drag
 * that only reports whether it is inside. In the two slot tests the helpers move both finger and
 * item frame by frame, and a release then decides between glide and drop. Claiming a slot and
 * having a place to drop are separate results, so the tests check slot fields and drag fields side
 * by side. The steps end in different ways, by completion or cancellation, and each test closes
 * with its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/slot_drags/slot_drags.hpp"
#include "tests/games/mechanics/slot_scene.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/drag/draggable.hpp"

namespace {

using namespace Games::Mechanics;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using FindSortMatch::TargetArea;
using TestSupport::EngineTest;

using Sounds = std::vector<std::string>;

// Extends the slot scene with an item that a finger can pick up. Its label is the text a slot
// stores as objectLabel when it claims the item.
class SlotDragsTest : public MechanicTests::SlotSceneTest {
 protected:
  // An item the touch layer selects by finger (2D collider), labelled "fruit".
  Ref<SceneObject> MakeItem(const Vector3& at) {
    auto item = SceneObject::Create("apple");
    item->GetTransform().SetPosition(at);
    item->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    item->AddComponent<Engine::TouchSelectableByFinger>();
    Label(*item, "fruit");
    return item;
  }
};

// The fruit slot sits at the world origin on purpose: it must accept a drop like any other.
TEST_F(SlotDragsTest, PhysicsDragClaimsWhileHoveringAndGlidesOnlyIntoAMatchingSlot) {
  auto fruit = MakeSlot("fruit", {0, 0, 0});
  auto veg = MakeSlot("veg", {3, 0, 0});
  auto item = MakeItem({-3, 0, 0});
  auto body = item->AddComponent<Engine::Rigidbody2D>();
  auto drag = SceneObject::Create("drag")->AddComponent<DragPhysicToMultiTarget>();
  drag->targetTransform = item->TransformRef();
  drag->selectable = item->GetComponent<Engine::TouchSelectable>();
  drag->dragTargetRb = body;
  drag->col = item->GetComponent<Engine::Collider2D>();
  drag->snapDuration = 0.5f;
  drag->startDragSound = "start";
  drag->endDragSound = "end";
  drag->nameMusic = "snap";
  drag->layerMask = kSlotMask;
  drag->releaseGravity = 2.0f;
  auto run = drag->Execute({});
  Engine::Transform& t = item->GetTransform();

  // The three frames put the item at x -1, 1 and 3. None of these lies in the fruit slot, which
  // covers -0.5 to 0.5, so the carry jumps over it and ends on the veg slot.
  PressAndCarry(t, {3, 0, 0});
  EXPECT_EQ(body->GravityScale(), 0.0f) << "physics lets go while held";
  EXPECT_FALSE(drag->col->Enabled());
  EXPECT_FALSE(veg->isEmpty) << "a slot of another group is still claimed while hovered";
  EXPECT_EQ(veg->objectLabel, "fruit");
  EXPECT_EQ(veg->containedObject.TryGet(), &t);
  // The hovered slot is claimed but gives no drop position, because its group "veg" differs from
  // the label "fruit".
  EXPECT_FALSE(drag->drop.hasDropPos);
  fingers.Release(0).Step();
  EXPECT_FALSE(drag->completedTrigger) << "no glide into the wrong group";
  EXPECT_EQ(body->GravityScale(), 2.0f);
  EXPECT_TRUE(drag->col->Enabled());
  EXPECT_EQ(Audio().played, (Sounds{"start", "end"}));
  // The fall has to take the item out of the slot, whose lower edge is at y -0.5, hence the check
  // against -0.6. Only then can the slot free itself.
  EngineTest::StepSeconds(0.5);
  EXPECT_LT(t.Position().y, -0.6f) << "released, it falls";
  EXPECT_TRUE(veg->isEmpty) << "the slot freed itself once the object left";
  EXPECT_EQ(veg->objectLabel, "");

  // Over the matching slot, then off every slot: the release still looks under the object.
  body->SetVelocity({0, 0});
  PressAndCarry(t, {0.1f, 0.1f, 0});
  // A separate flag says whether there is a drop position, so a target at (0, 0, 0) is not
  // mistaken for having none.
  EXPECT_TRUE(drag->drop.hasDropPos) << "a slot at the origin is a target";
  Carry(t, {-3, 3, 0}, 2);
  Audio().played.clear();
  fingers.Release(0).Step();
  EXPECT_FALSE(drag->completedTrigger);
  EXPECT_EQ(Audio().played, (Sounds{"end"})) << "no collider under it, whatever the earlier target";

  // A gravity scale of 0 stops further acceleration but not speed already gained, so the fall
  // since the last release is cleared before the next carry.
  body->SetVelocity({0, 0});
  PressAndCarry(t, {0.2f, -0.1f, 0});
  Audio().played.clear();
  fingers.Release(0).Step();
  EXPECT_TRUE(drag->completedTrigger);
  EXPECT_TRUE(drag->isSnap);
  // A successful drop plays the snap sound in place of the end sound.
  EXPECT_EQ(Audio().played, (Sounds{"snap"}));
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the run ends while the glide goes on";
  EXPECT_FALSE(body) << "the object leaves physics for good";
  EXPECT_FALSE(drag->selectable->Enabled());
  // The wait exceeds the snap duration of 0.5 seconds, so the glide has ended and isSnap is off
  // again.
  EngineTest::StepSeconds(0.6);
  EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(t.Position().y, 0.0f, 1e-4f);
  EXPECT_FALSE(drag->isSnap);

  // completedTrigger is still set from the first run, so this one finishes without a new drag.
  auto again = drag->Execute({});
  EngineTest::StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "completion is never reset";
  EXPECT_TRUE(fruit->containedObject);
}

TEST_F(SlotDragsTest, MultiTargetDragGlidesBackToTheLastFreeSlotItClaimed) {
  auto origin = MakeSlot("any", {0, 0, 0});
  // Side by side: the object passes from the free slot straight onto the held one.
  auto held = MakeSlot("other", {1, 0, 0});
  auto other = SceneObject::Create("pear");
  // The pear stands in its slot because a slot frees itself once its object has left it.
  other->GetTransform().SetPosition({1, 0, 0});
  // The slot is filled by hand, with the pear standing at its centre, since a slot frees itself
  // once its object has left.
  held->isEmpty = false;
  held->containedObject = other->TransformRef();
  held->objectLabel = "pear";
  auto item = MakeItem({-3, 0, 0});
  auto box = item->AddComponent<Engine::BoxCollider>();
  auto drag = SceneObject::Create("drag")->AddComponent<DragWithMutilTarget>();
  drag->targetTransform = item->TransformRef();
  drag->selectable = item->GetComponent<Engine::TouchSelectable>();
  drag->snapDuration = 0.25f;
  drag->nameMusic = "glide";
  drag->playSound = true;
  drag->layerMask = kSlotMask;
  Engine::CancellationTokenSource source;
  auto run = drag->Execute(source.Token());
  Engine::Transform& t = item->GetTransform();

  PressAndCarry(t, {0.2f, 0.2f, 0});
  EXPECT_FLOAT_EQ(t.LocalScale().x, 1.05f);
  EXPECT_FALSE(origin->isEmpty) << "any free slot is claimed, whatever its group";
  EXPECT_EQ(origin->objectLabel, "fruit");
  // The two frames put the item at x 0.65 and 1.1, both inside the held slot, which covers 0.5 to
  // 1.5. The item thus leaves the free slot without crossing empty ground.
  Carry(t, {1.1f, 0, 0}, 2);
  EXPECT_EQ(held->objectLabel, "pear") << "a held slot is left alone";
  // The item is now over a slot it could not claim, so the release sends it back to the last one
  // it did claim.
  fingers.Release(0).Step();
  EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
  EXPECT_TRUE(drag->isSnap);
  EXPECT_FALSE(box->Enabled()) << "no picking while gliding";
  EngineTest::StepSeconds(0.3);
  EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f) << "back to the slot at the origin";
  EXPECT_NEAR(t.Position().y, 0.0f, 1e-4f);
  EXPECT_TRUE(box->Enabled());
  EXPECT_FALSE(drag->isSnap);
  EXPECT_TRUE(origin->isEmpty) << "it freed itself when the object left and is not claimed again";
  EXPECT_EQ(origin->objectLabel, "");
  EXPECT_EQ(Audio().played, (Sounds{"glide"}));

  PressAndCarry(t, {-2, 3, 0});
  fingers.Release(0).Step();
  EXPECT_FALSE(drag->isSnap) << "released over no slot: it stays where it was dropped";
  // A glide that started late would show within these frames as a change of x.
  EngineTest::StepFrames(2);
  EXPECT_FLOAT_EQ(t.Position().x, -2.0f);

  EXPECT_FALSE(run.IsCompleted()) << "nothing here completes the run";
  source.Cancel();
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
}

TEST_F(SlotDragsTest, DragWithoutSnapReportsInsideOnlyFromUpdatesWhileItsAreaIsActive) {
  auto areaObject = SceneObject::Create("area");
  auto area = areaObject->AddComponent<VisualFlow::Areas::BoxArea>();
  area->size = {2, 2};
  auto item = SceneObject::Create("item");
  item->GetTransform().SetPosition({-3, 0, 0});
  item->AddComponent<Engine::BoxCollider>();
  auto selectable = item->AddComponent<Engine::TouchSelectable>();
  auto draggable = item->AddComponent<VisualFlow::Drag::Draggable>();
  // Created inactive so that the selectable, draggable and area are set before the component first
  // becomes active.
  auto node = SceneObject::Create("drag", nullptr, false);
  auto drag = node->AddComponent<DragInWithoutSnap>();
  drag->selectable = selectable;
  drag->draggable = draggable;
  drag->targetArea = area;
  drag->startDragSound = "up";
  drag->endDragSound = "down";
  node->SetActive(true);
  // The path leads from the item's current position to the centre of the area.
  EXPECT_EQ(drag->Path(), (std::vector<Vector3>{{-3, 0, 0}, {0, 0, 0}}));
  Engine::CancellationTokenSource source;
  auto run = drag->Execute(source.Token());
  Engine::Transform& t = item->GetTransform();

  fingers.Press(0, ScreenOf({-3, 0, 0})).Step();
  EXPECT_FLOAT_EQ(t.LocalScale().x, 1.05f);
  // The Draggable moves the item here, so the test moves just the finger. The area covers -1 to 1,
  // and x 0.5 ends inside it.
  fingers.Drag(0, ScreenOf({0.5f, 0, 0}), 4);
  EXPECT_TRUE(drag->inside);
  fingers.Release(0).Step();
  EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
  EXPECT_TRUE(drag->inside) << "dropped inside, it stays inside";
  EXPECT_EQ(Audio().played, (Sounds{"up", "down"}));

  areaObject->SetActive(false);
  // The item ends at (-3, 2), well outside the area, but the flag is not recomputed while the area
  // is inactive.
  fingers.Press(0, ScreenOf(t.Position())).Step().Drag(0, ScreenOf({-3, 2, 0}), 4).Release(0).Step();
  EXPECT_TRUE(drag->inside) << "an inactive area leaves the flag as it was";
  areaObject->SetActive(true);
  fingers.Press(0, ScreenOf(t.Position())).Step().Drag(0, ScreenOf({-3, 3, 0}), 2);
  // The finger is still down, so the flag changed during the drag and did not wait for the
  // release.
  EXPECT_FALSE(drag->inside);
  fingers.Release(0).Step();

  EXPECT_FALSE(run.IsCompleted());
  source.Cancel();
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "a cancelled drag completes";
}

}  // namespace
