/*
 * Checks components that react to a finger while an object is selected: looping an animation,
 * playing a sound or taking a sorting order over a fitting slot, and returning to a rest point.
 * Selection is set in code, so no test relies on a touch actually hitting the object. The
 * animation test sends scripted fingers through the frame loop, whereas the others call the
 * release handler directly and step time only where something moves. Two further tests cover a
 * delayed shrink and a step that sends a list of items back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/followers/selection_followers.hpp"
#include "games/mechanics/ordering/move_and_order.hpp"
#include "games/mechanics/reactions/after_select.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::TouchSelectable;
using Engine::Vector3;
using Games::Mechanics::FindSortMatch::TargetArea;
using Strings = std::vector<std::string>;

constexpr int kSlotLayer = 8;

// Just enough of a skeleton for the test: one bone and two animations whose names can be told
// apart.
constexpr const char* kFigure = R"({
  "bones": [{"name": "root"}],
  "animations": [{"name": "hold", "duration": 1}, {"name": "drop", "duration": 1}]
})";

// The reactive select components and the small ordering steps, each driven through its own
// finger handler with a selection set by code, as the touch layer leaves it.
class SelectReactionsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
  }

  // A slot fits when its label equals its group, so the two are passed separately to build both
  // fitting and unfitting slots.
  static Ref<TargetArea> Slot(const Vector3& at, const std::string& group, const std::string& label) {
    auto node = SceneObject::Create("slot");
    node->SetLayer(kSlotLayer);
    node->GetTransform().SetPosition(at);
    node->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    auto slot = node->AddComponent<TargetArea>();
    slot->areaGroup = group;
    slot->objectLabel = label;
    return slot;
  }

  Engine::Finger finger_;
};

TEST_F(SelectReactionsTest, HeldAnimationLoopsOnceSelectedIsNotRestartedAndAnyReleasePlaysTheEnd) {
  // The temporary root must be in place before the file is written and loaded, as both use paths
  // relative to it.
  UseTempContentRoot();
  WriteContent("chars/figure.json", kFigure);
  auto object = SceneObject::Create("figure");
  auto figure = object->AddComponent<Engine::SkeletonAnimation>();
  figure->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/figure"));
  // An invalid figure would have no animation state to read, so the test stops here if loading
  // failed.
  ASSERT_TRUE(figure->IsValid());
  auto selectable = object->AddComponent<TouchSelectable>();
  auto react = object->AddComponent<Games::Mechanics::PlayAnimAfterSelect>();
  react->selectable = selectable;
  react->skeletonAnim = figure;
  react->startAnim = "hold";
  react->endAnim = "drop";
  // Asks for the entry on track 0 anew each time, because playing another animation replaces it.
  auto current = [&] { return figure->GetAnimationState()->GetCurrent(0); };

  TestSupport::FingerScript fingers;
  // The finger goes down but nothing is selected, so the start animation must not begin.
  fingers.Press(0, {100, 100}).Step();
  EXPECT_FALSE(current()) << "a down the touch layer did not grant changes nothing";
  fingers.Release(0).Step();
  ASSERT_TRUE(current()) << "any release plays the end";
  EXPECT_EQ(current()->Animation().Name(), "drop");
  EXPECT_FALSE(current()->Loop());

  fingers.Press(0, {100, 100});
  // Selected after the press is scripted but before the frame is stepped, so the component already
  // finds the selection when it handles the down.
  selectable->Select();
  fingers.Step();
  const auto held = current();
  EXPECT_EQ(held->Animation().Name(), "hold");
  EXPECT_TRUE(held->Loop());
  fingers.Press(1, {200, 200}).Step();
  // Comparing the entry itself and not its name matters here: a restart would play "hold" again
  // under a new entry.
  EXPECT_EQ(current(), held) << "already holding: not restarted";
  fingers.Release(0).Release(1).Step();
  EXPECT_EQ(current()->Animation().Name(), "drop");
}

TEST_F(SelectReactionsTest, ReleaseOverASlotPlaysTheSoundOrTakesTheOrderOnlyWhenItFits) {
  auto item = SceneObject::Create("item");
  auto selectable = item->AddComponent<TouchSelectable>();
  auto sprite = item->AddComponent<Engine::SpriteRenderer>();
  sprite->SetSortingOrder(3);
  // The sound component sits on its own object and follows the item through targetTransform, while
  // the order component below sits on the item itself.
  auto sound = SceneObject::Create("sound")->AddComponent<Games::Mechanics::PlayCorrectSound>();
  sound->targetTransform = selectable;
  sound->nameMusic = "correct";
  sound->layerMask = 1 << kSlotLayer;
  auto order = item->AddComponent<Games::Mechanics::RestoreOrderLayerMultiTarget>();
  order->selectable = selectable;
  order->layerMask = 1 << kSlotLayer;

  // The slot at the origin is the one that fits; its order of 12 differs from the sprite's 3, so a
  // change is easy to see.
  auto matching = Slot({0, 0, 0}, "fruit", "fruit");
  matching->GetSceneObject().AddComponent<Games::Mechanics::OrderLayer>()->orderLayer = 12;
  Slot({4, 0, 0}, "fruit", "Fruit");  // case counts; and no order of its own
  struct Case {
    const char* name;
    Vector3 at;
    bool selected;
    Strings sounds;
    int order;
  };
  // The fitting case comes last because the sprite keeps the order it takes. The first case is
  // over the fitting slot too, which shows that selection is required and not just position.
  const std::vector<Case> cases{
      {"not selected", {0, 0, 0}, false, {}, 3},
      {"over nothing", {-4, 0, 0}, true, {}, 3},
      {"label of another group", {4, 0, 0}, true, {}, 3},
      {"own group", {0.2f, 0.1f, 0}, true, {"correct"}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record of played sounds grows across rounds, so it is emptied for each case to be judged
    // alone.
    Audio().played.clear();
    item->GetTransform().SetPosition(c.at);
    order->GetSceneObject().GetTransform().SetPosition(c.at);
    selectable->SetSelected(c.selected);
    // Both components get the same release, so each case shows them agreeing on whether the slot
    // fits.
    sound->FingerUpHandler(finger_);
    order->FingerUpHandler(finger_);
    EXPECT_EQ(Audio().played, c.sounds);
    EXPECT_EQ(sprite->SortingOrder(), c.order);
  }
}

TEST_F(SelectReactionsTest, ObjectReturnsToItsRestPointOnReleaseWhileSelectedUntilFinished) {
  auto rest = SceneObject::Create("rest");
  rest->GetTransform().SetPosition({1, 2, 0});
  auto item = SceneObject::Create("item");
  auto selectable = item->AddComponent<TouchSelectable>();
  auto back = item->AddComponent<Games::Mechanics::ObjectReturnOnDeselect>();
  back->positionToReturn = rest->TransformRef();
  back->selectable = selectable;
  back->objectToReturn = item->TransformRef();
  back->timeToReturn = 0.2f;

  item->GetTransform().SetPosition({5, 5, 0});
  back->FingerUpHandler(finger_);
  // Longer than the 0.2 s return, so a move that had been started would be over by now.
  StepSeconds(0.3);
  EXPECT_EQ(item->GetTransform().Position(), Vector3(5, 5, 0)) << "not selected: stays";

  selectable->Select();
  back->FingerUpHandler(finger_);
  StepSeconds(0.1);
  EXPECT_NE(item->GetTransform().Position(), Vector3(1, 2, 0)) << "on its way";
  // 0.1 + 0.15 = 0.25 s, past the 0.2 s return, so the item must be exactly on the rest point.
  StepSeconds(0.15);
  EXPECT_EQ(item->GetTransform().Position(), Vector3(1, 2, 0));

  // The item is still selected, so it is Finish alone that keeps the next release from starting a
  // return.
  back->Finish();
  item->GetTransform().SetPosition({5, 5, 0});
  back->FingerUpHandler(finger_);
  StepSeconds(0.3);
  EXPECT_EQ(item->GetTransform().Position(), Vector3(5, 5, 0)) << "finished: no longer returns";
}

TEST_F(SelectReactionsTest, AutoDestroyHidesAtOnceAndShrinksAfterItsDelay) {
  auto object = SceneObject::Create("puff");
  object->AddComponent<Games::Mechanics::AutoDestroy>()->delayTime = 0.5f;
  StepFrames(1);
  EXPECT_FALSE(object->ActiveSelf()) << "hidden from its first frame";
  // One frame and 0.4 s stay below the 0.5 s delay, so the scale is untouched. Another 0.25 s
  // passes the delay and leaves time for the shrink to end.
  StepSeconds(0.4);
  EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(1.0f));
  StepSeconds(0.25);
  EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(0.0f)) << "the shrink runs on the hidden object";
}

// An ordered drag that only records being asked back.
class RecordingOrderedDrag : public Games::Mechanics::FindSortMatch::DragInOrder {
 public:
  // Overriding the move keeps the items where they are and stores the object's name, which gives
  // both who was asked and in what order.
  void MoveToStartPotion() override { asked.push_back(GetSceneObject().Name()); }
  // Shared by all instances so that calls to different items end up in one sequence. It outlives a
  // test, which is why it is cleared before use.
  static inline Strings asked;
};

TEST_F(SelectReactionsTest, MoveToStartPositionAsksEveryItemInOrderAndEndsAtOnce) {
  RecordingOrderedDrag::asked.clear();
  auto step = SceneObject::Create("step")->AddComponent<Games::Mechanics::MoveToStartPosition>();
  // The item to be removed sits in the middle, so the result also shows that the step carries on
  // past the gap.
  for (const char* name : {"a", "gone", "b"})
    step->gameObjects.push_back(SceneObject::Create(name)->AddComponent<RecordingOrderedDrag>());
  // Destroying takes effect with the stepped frame. The list keeps its entry for the item, and the
  // step must notice that it no longer refers to a living object.
  Engine::Object::Destroy(step->gameObjects[1]->SceneObjectRef());
  StepFrames(1);
  auto run = step->Execute({});
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "without waiting for the moves";
  EXPECT_EQ(RecordingOrderedDrag::asked, (Strings{"a", "b"})) << "an item that is gone is passed over";
}

}  // namespace
