/*
 * Checks a component that sets an object's z from a height minus an offset, so that lower objects
 * sort differently from higher ones. Moving components register with a shared updater when
 * switched on and are refreshed as frames step; static ones compute z once on activation and never
 * register. The updater is therefore created in SetUp, before any item.
 */
#include "kel/utils/auto_sorting_layer.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Kel::Utils::AutoSortingLayer;
using Kel::Utils::SortingLayerUpdater;

class AutoSortingLayerTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    updater = SceneObject::Create("Sorting")->AddComponent<SortingLayerUpdater>();
  }
  // An object at (1, y, 0) with a sorting component switched on afterwards.
  Engine::Ref<AutoSortingLayer> Make(float y, float offset, bool isStatic, Engine::Transform* parent = nullptr) {
    // Created inactive, because the offset and the static flag must be in place when activation
    // runs; a static object would not pick them up later.
    auto go = SceneObject::Create("Item", parent, false);
    go->GetTransform().SetPosition(Vector3(1, y, 0));
    auto layer = go->AddComponent<AutoSortingLayer>();
    layer->offsetZ = offset;
    layer->isStatic = isStatic;
    go->SetActive(true);
    return layer;
  }
  Engine::Ref<SortingLayerUpdater> updater;
};

// With offset 1, height 3 gives z = 2, and after the move to height 5 the next frame gives z = 4.
TEST_F(AutoSortingLayerTest, MovingObjectFollowsItsHeightEveryFrame) {
  auto layer = Make(3, 1, false);
  StepFrames(1);
  EXPECT_EQ(layer->GetTransform().Position(), Vector3(1, 3, 2));
  layer->GetTransform().SetPosition(Vector3(1, 5, 2));
  StepFrames(1);
  EXPECT_EQ(layer->GetTransform().Position(), Vector3(1, 5, 4));
  EXPECT_FLOAT_EQ(layer->LastTimeUpdate(), static_cast<float>(Engine::Time::Elapsed()));
}

TEST_F(AutoSortingLayerTest, StaticObjectIsSetOnceWhenSwitchedOn) {
  auto layer = Make(3, 1, true);
  EXPECT_EQ(layer->GetTransform().Position().z, 2.0f);
  EXPECT_EQ(updater->RegisteredCount(), 0u);
  // Height 8 would give z = 7 if the object were still being updated.
  layer->GetTransform().SetPosition(Vector3(1, 8, 2));
  StepFrames(2);
  EXPECT_EQ(layer->GetTransform().Position().z, 2.0f);
}

TEST_F(AutoSortingLayerTest, FollowsTheCurrentParent) {
  auto first = SceneObject::Create("First");
  first->GetTransform().SetPosition(Vector3(0, 10, 0));
  auto second = SceneObject::Create("Second");
  second->GetTransform().SetPosition(Vector3(0, -4, 0));
  auto layer = Make(3, 0, false, &first->GetTransform());
  // After this call the height comes from the parent, not from the object's own 3. The parent is
  // looked up anew, so z goes from 10 to -4 after the reparenting.
  layer->Follow();
  StepFrames(1);
  EXPECT_FLOAT_EQ(layer->GetTransform().Position().z, 10.0f);
  layer->GetTransform().SetParent(&second->GetTransform(), true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(layer->GetTransform().Position().z, -4.0f);
}

TEST_F(AutoSortingLayerTest, SwitchingOffAndOnLeavesOneRegistrationAndDestroyedEntriesAreSkipped) {
  auto layer = Make(3, 1, false);
  layer->GetSceneObject().SetActive(false);
  EXPECT_EQ(updater->RegisteredCount(), 0u);
  layer->GetSceneObject().SetActive(true);
  // Switching on an object that is already active must not register it a second time.
  layer->GetSceneObject().SetActive(true);
  EXPECT_EQ(updater->RegisteredCount(), 1u);
  Engine::Object::DestroyImmediate(layer->SceneObjectRef());
  StepFrames(1);  // must not touch the destroyed component
}

}  // namespace
