/*
 * Drags a labelled apple between slots and checks the label it gets, the condition that compares
 * labels, and a watcher that shows a further slot. The fixture connects the parts: the drag writes
 * the apple's label on release, and the condition reads that same label next to the pear's.
 * Dropping changes the label and not the slot's contents, so the watcher test fills its slots by
 * hand. The drag's run stays open across drops until SetCompleted is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/slot_drags/label_drag.hpp"
#include "tests/games/mechanics/slot_scene.hpp"

namespace {

using namespace Games::Mechanics;
using Engine::Ref;
using Engine::SceneObject;
using FindSortMatch::TargetArea;

// Two slots, "fruit" and "veg", and an apple picked by the 3D pick ray; a pear already carries
// "fruit", so the label condition holds only when the apple lands on the fruit slot.
class LabelDragTest : public MechanicTests::SlotSceneTest {
 protected:
  void SetUp() override {
    SlotSceneTest::SetUp();
    fruit = MakeSlot("fruit", {0, 0, 0});
    veg = MakeSlot("veg", {3, 0, 0});
    apple = SceneObject::Create("apple");
    apple->GetTransform().SetPosition({-3, 0, 0});
    // The pick ray needs a collider to hit. This box reaches half a unit from the apple's centre,
    // so a press three units away misses it.
    apple->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
    selectable = apple->AddComponent<Engine::TouchSelectable>();
    appleLabel = Label(*apple, "start");
    pearLabel = Label(*SceneObject::Create("pear"), "fruit");

    drag = SceneObject::Create("drag")->AddComponent<DragToSetLabel>();
    drag->selectable = selectable;
    drag->targetTransform = apple->TransformRef();
    drag->objectLabel = appleLabel;
    // Limits the search for a drop target to the layer of the slots.
    drag->targetLayerMask = kSlotMask;
    drag->areas = {fruit, veg};
    drag->pickSound = "pick";
    drag->dropSound = "drop";
    condition = SceneObject::Create("check")->AddComponent<IsAllObjectSameLabel>();
    // The pear comes first and so gives the label that the apple has to match.
    condition->labeledObjects = {pearLabel, appleLabel};
  }

  Ref<TargetArea> fruit, veg;
  Ref<SceneObject> apple;
  Ref<Engine::TouchSelectable> selectable;
  Ref<DragTarget> appleLabel, pearLabel;
  Ref<DragToSetLabel> drag;
  Ref<IsAllObjectSameLabel> condition;
};

TEST_F(LabelDragTest, ADropGivesTheSlotsGroupAndOnlyTheRightSlotSatisfiesTheCondition) {
  struct Case {
    const char* name;
    Engine::Vector3 dropAt;
    const char* label;
    bool agrees;
  };
  // The drop is slightly off the slot's centre, so an x that is still 0.2 afterwards proves that
  // the apple was not pulled to 0.
  const Case cases[] = {{"right slot", {0.2f, 0.1f, 0}, "fruit", true},
                        {"wrong slot", {3, 0, 0}, "veg", false},
                        {"empty space", {0, 3, 0}, "none", false}};
  // One run serves all three drops, and each carry starts where the previous one left the apple.
  auto run = drag->Execute({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so that the list holds exactly one pick and one drop.
    Audio().played.clear();
    PressAndCarry(apple->GetTransform(), c.dropAt);
    // The finger is still down after the carry, and the selection lasts until the release below.
    EXPECT_TRUE(selectable->IsSelected());
    fingers.Release(0).Step();
    EXPECT_FALSE(selectable->IsSelected());
    EXPECT_EQ(appleLabel->label, c.label);
    EXPECT_EQ(condition->Check(), c.agrees);
    EXPECT_EQ(Audio().played, (std::vector<std::string>{"pick", "drop"}));
    EXPECT_FLOAT_EQ(apple->GetTransform().Position().x, c.dropAt.x) << "nothing is snapped";
    EXPECT_TRUE(fruit->isEmpty) << "no slot's contents change";
  }
  EXPECT_FALSE(run.IsCompleted()) << "only SetCompleted ends the run";
}

TEST_F(LabelDragTest, StrayFingersPickNothingAndTheEndOfTheRunRetiresTheTakenGroup) {
  auto run = drag->Execute({});
  // Three units above the apple, so the ray passes its box.
  fingers.Press(0, ScreenOf({-3, 3, 0})).Step().Release(0).Step();
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_EQ(appleLabel->label, "start") << "a release while not selected does nothing";
  EXPECT_TRUE(Audio().played.empty());

  PressAndCarry(apple->GetTransform(), {0, 0, 0});
  fingers.Release(0).Step();
  // The last drop gave the apple the label "fruit", and ending the run now retires that slot's
  // group while the group of "veg" stays.
  drag->SetCompleted();
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(fruit->areaGroup, "none") << "no later object can take this group from the slot";
  EXPECT_EQ(veg->areaGroup, "veg");
  EXPECT_FALSE(selectable->Enabled());

  Audio().played.clear();
  auto again = drag->Execute({});
  fingers.Press(0, ScreenOf(apple->GetTransform().Position())).Step();
  EXPECT_FALSE(selectable->IsSelected()) << "completed is never reset: a second run picks nothing";
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(LabelDragTest, TheFirstLabelIsTheReferenceAndNoObjectIsNoAgreement) {
  struct Case {
    std::vector<std::string> labels;
    bool agrees;
  };
  // The third row has two equal labels that differ from the first, so agreement among the rest is
  // not enough. Two labels "none" are equal but mean no slot, and an empty list does not agree
  // either.
  const Case cases[] = {{{"a", "a", "a"}, true},
                        {{"a", "a", "b"}, false},
                        {{"b", "a", "a"}, false},
                        {{"none", "none"}, false},
                        {{"a"}, true},
                        {{}, false}};
  for (const Case& c : cases) {
    // Drops the pear and the apple, so the rows are judged by their own labels alone.
    condition->labeledObjects.clear();
    for (const auto& label : c.labels) condition->labeledObjects.push_back(Label(*SceneObject::Create("o"), label));
    EXPECT_EQ(condition->Check(), c.agrees) << ::testing::PrintToString(c.labels);
  }
}

TEST_F(LabelDragTest, ActivateTargetShowsItsSlotWhileEverySlotHoldsItsOwnGroup) {
  auto extra = MakeSlot("bonus", {0, -3, 0});
  // The watcher sits on its own object. On the slot that it switches off, it would be switched off
  // too and could not show the slot again.
  auto shower = SceneObject::Create("shower")->AddComponent<ActivateTarget>();
  shower->areaToActivate = extra;
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(extra->GetSceneObject().ActiveSelf()) << "no slot to watch counts as all matched";

  shower->areas = {fruit, veg};
  // A slot counts as matched when it is not empty and its object's label equals its group, so both
  // fields are set.
  fruit->isEmpty = false;
  fruit->objectLabel = "fruit";
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_FALSE(extra->GetSceneObject().ActiveSelf()) << "veg is empty";
  veg->isEmpty = false;
  veg->objectLabel = "fruit";
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_FALSE(extra->GetSceneObject().ActiveSelf()) << "veg holds the wrong label";
  // Correcting the label is enough to bring the slot back, because the watcher looks again in each
  // frame and not just once.
  veg->objectLabel = "veg";
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(extra->GetSceneObject().ActiveSelf());
}

}  // namespace
