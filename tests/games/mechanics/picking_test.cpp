/*
 * Checks the helpers that decide what a finger or a dragged object is over: rays along an action's
 * forward axis, point tests against slots, areas seen through the main camera, and movement
 * thresholds. The last test covers the slot component and the condition that compares slot labels.
 * Screen points are derived from world points through the same camera, so the tests state
 * positions in world units. The action object matters only for its rotation, which picks the ray's
 * direction or the plain point test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/touch/finger.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/picking.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using Games::Mechanics::FindSortMatch::IsCorrectArea;
using Games::Mechanics::FindSortMatch::TargetArea;

// Masks are built as 1 << kSlotLayer, which is 256, so the slots are selected by this single bit.
constexpr int kSlotLayer = 8;

class PickingTest : public GamesTests::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
    action_ = Engine::SceneObject::Create("Action");
  }

  // The depth is dropped because a finger has only a screen position; the helpers have to find the
  // world point again from x and y.
  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  // The 1 x 1 collider is centred on the node, so a slot reaches 0.5 units to each side of its
  // position.
  static Ref<TargetArea> MakeSlot(const std::string& name, const Vector3& at, int layer = kSlotLayer) {
    auto node = Engine::SceneObject::Create(name);
    node->SetLayer(layer);
    node->GetTransform().SetPosition(at);
    node->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    return node->AddComponent<TargetArea>();
  }

  Ref<Engine::Camera> camera_;
  Ref<Engine::SceneObject> action_;
};

TEST_F(PickingTest, ThePickRayHitsOnlyTheTargetsOwnObjectFirstAlongTheActionsForwardAxis) {
  auto target = Engine::SceneObject::Create("Target");
  // The box spans z 4.5 to 5.5. That is why the reach of 4 below stops short of it, while the call
  // without a reach finds it.
  target->GetTransform().SetPosition({1, 1, 5});
  target->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
  const Vector2 onTarget = ScreenOf({1, 1, 0});
  const auto& forward = action_->GetTransform();
  const int all = Engine::Physics::AllLayers;

  EXPECT_TRUE(Games::Mechanics::PickedByRay(onTarget, forward, *target, all));
  EXPECT_FALSE(Games::Mechanics::PickedByRay(ScreenOf({-2, 1, 0}), forward, *target, all)) << "nothing there";
  EXPECT_FALSE(Games::Mechanics::PickedByRay(onTarget, forward, *target, all, 4.0f)) << "out of reach";
  // The target stays on its default layer, so a mask holding only the slot layer leaves it out.
  EXPECT_FALSE(Games::Mechanics::PickedByRay(onTarget, forward, *target, 1 << kSlotLayer)) << "masked out";

  auto cover = Engine::SceneObject::Create("Cover");
  // Same x and y as the target but spanning z 1.5 to 2.5, so the ray meets the cover first. The
  // target is still behind it, yet it does not count as picked.
  cover->GetTransform().SetPosition({1, 1, 2});
  cover->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
  EXPECT_FALSE(Games::Mechanics::PickedByRay(onTarget, forward, *target, all)) << "another object is hit first";

  action_->GetTransform().SetRotation(Engine::Quat::Euler(0, 180, 0));
  // With the cover gone, only the turned axis is left to explain a miss.
  cover->SetActive(false);
  EXPECT_FALSE(Games::Mechanics::PickedByRay(onTarget, action_->GetTransform(), *target, all))
      << "a turned action looks the other way";
}

TEST_F(PickingTest, TheSlotUnderADraggedObjectIsFoundByPointOrByRayAgainstTheMask) {
  auto slot = MakeSlot("Slot", {0, 0, 0});
  MakeSlot("OtherLayer", {4, 0, 0}, 9);
  const int mask = 1 << kSlotLayer;

  EXPECT_EQ(Games::Mechanics::TargetUnder({0.3f, -0.2f, 0}, action_->GetTransform(), 5, mask), slot)
      << "an action that is not turned tests the point itself";
  // The point (2, 0) lies between the slots, whose edges are at 0.5 and 3.5. The point (4, 0) is
  // in the centre of the second, which is on layer 9 and outside the mask.
  EXPECT_FALSE(Games::Mechanics::TargetUnder({2, 0, 0}, action_->GetTransform(), 5, mask));
  EXPECT_FALSE(Games::Mechanics::TargetUnder({4, 0, 0}, action_->GetTransform(), 5, mask)) << "masked out";

  // Turned to look along -x in the plane: the ray from (3, 0) reaches the slot within 5 units.
  action_->GetTransform().SetRotation(Engine::Quat::Euler(0, -90, 0));
  // From x 3 to the slot's edge at 0.5 is 2.5 units, so a length of 5 reaches it and a length of 2
  // does not.
  EXPECT_EQ(Games::Mechanics::TargetUnder({3, 0, 0}, action_->GetTransform(), 5, mask), slot);
  EXPECT_FALSE(Games::Mechanics::TargetUnder({3, 0, 0}, action_->GetTransform(), 2, mask)) << "too short";
}

TEST_F(PickingTest, AreaAndTapPicksUseTheMainCameraAndATapOverTheInterfaceNeverCounts) {
  // The node is created inactive so that the area has its size before it is switched on.
  auto node = Engine::SceneObject::Create("Area", nullptr, false);
  auto area = node->AddComponent<VisualFlow::Areas::BoxArea>();
  area->size = {2, 2};
  node->SetActive(true);
  // A 2 x 2 area reaches 1 unit each way: (0.5, 0.5) is inside and (3, 0) is outside.
  const Vector2 inside = ScreenOf({0.5f, 0.5f, 0});

  EXPECT_TRUE(Games::Mechanics::PickedByArea(*area, inside));
  EXPECT_FALSE(Games::Mechanics::PickedByArea(*area, ScreenOf({3, 0, 0})));
  Engine::Finger finger;
  finger.screenPosition = inside;
  EXPECT_TRUE(Games::Mechanics::TappedInside(*area, finger));
  // The position is unchanged, so the interface flag alone turns the tap down.
  finger.isOverGui = true;
  EXPECT_FALSE(Games::Mechanics::TappedInside(*area, finger));

  // The camera must be gone at once, because no frame is stepped before the next checks.
  Engine::Object::DestroyImmediate(Engine::RefTo(&camera_->GetSceneObject()));
  // The flag is cleared again so that the refusal below comes from the missing camera.
  finger.isOverGui = false;
  EXPECT_FALSE(Games::Mechanics::PickedByArea(*area, inside)) << "no main camera picks nothing";
  EXPECT_FALSE(Games::Mechanics::TappedInside(*area, finger));
  Vector3 world;
  EXPECT_FALSE(Games::Mechanics::ScreenToWorld(inside, world));
}

TEST_F(PickingTest, MovementThresholdsCompareTheSquaredScreenDistance) {
  struct Case {
    Vector2 from, to;
    float threshold;
    bool moved;
  };
  using Games::Mechanics::kAnyMove;
  using Games::Mechanics::kTinyMove;
  // Thresholds are in squared pixels and reaching one counts as moved: (3, 4) gives 9 + 16 = 25
  // and moves at 25, while (3, 3.9) gives 24.21 and does not. For kTinyMove, 1e-6 squares to 1e-12
  // and is too small, but 1e-4 squares to 1e-8 and is enough.
  const std::vector<Case> cases = {
      {{10, 10}, {10, 10}, kAnyMove, false},  {{10, 10}, {10, 10.001f}, kAnyMove, true},
      {{0, 0}, {0, 1e-6f}, kTinyMove, false}, {{0, 0}, {0, 1e-4f}, kTinyMove, true},
      {{0, 0}, {3, 4}, 25.0f, true},          {{0, 0}, {3, 3.9f}, 25.0f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Games::Mechanics::FingerMoved(c.from, c.to, c.threshold), c.moved)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y << " at " << c.threshold;
}

// The slot frees itself once its object has left; the label condition reads the slots in order.
TEST_F(PickingTest, ASlotLetsGoOfAnObjectThatLeftItAndTheLabelConditionReadsEverySlot) {
  auto slot = MakeSlot("Slot", {0, 0, 0});
  auto other = MakeSlot("Other", {5, 0, 0});
  auto item = Engine::SceneObject::Create("Item");
  // The item stands at the origin, inside the slot, so the slot has no reason to let go during the
  // first stepped frame.
  slot->containedObject = Engine::RefTo(&item->GetTransform());
  slot->objectLabel = "cup";
  other->objectLabel = "cup";
  EXPECT_TRUE(slot->ContainWorldPosition({0.5f, -0.5f})) << "edges are inside";
  EXPECT_FALSE(slot->ContainWorldPosition({0.51f, 0}));

  auto condition = Engine::SceneObject::Create("Check")->AddComponent<IsCorrectArea>();
  // With an empty slot list there is nothing to contradict the label, so the condition holds.
  EXPECT_TRUE(condition->Check()) << "no slot";
  condition->areaName = "cup";
  condition->targetAreas = {slot, other};
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(condition->Check());

  // At x 2 the item is beyond the slot's edge at 0.5. The slot notices this in its own frame
  // update, hence the stepped frame before the checks.
  item->GetTransform().SetPosition({2, 0, 0});
  TestSupport::EngineTest::StepFrames(1);
  EXPECT_TRUE(slot->isEmpty);
  EXPECT_EQ(slot->objectLabel, "");
  EXPECT_TRUE(slot->containedObject) << "the reference stays";
  // The other slot still reads "cup", but one slot that no longer matches is enough to fail the
  // condition.
  EXPECT_FALSE(condition->Check());
}

}  // namespace
