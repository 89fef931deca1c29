/*
 * Checks a component that rewrites a sprite's sorting order once another step has completed, and a
 * stack of items that advances by one when a swipe completes. Both tests build their scene in
 * code, fill the components' public fields and then step frames so that the components can run.
 * Time advances through the step helpers, so what each expectation sees depends on the frames or
 * seconds stepped before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/ordering/move_and_order.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using TestSupport::EngineTest;
using namespace Games::Mechanics;

class MoveAndOrderTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }
};

TEST_F(MoveAndOrderTest, RestoreOrderLayerActsWhenItsStepCompletesAndEndsWithItsLevel) {
  struct Case {
    const char* name;
    bool snap;
    bool destroyLevel;
    int expected;
  };
  // The sprite starts at 5 and is later set to 99, so the final order tells its source: 5 was
  // taken on the first frame, 40 is snapOrder, and 99 means nothing has written it.
  for (const Case c : {Case{"start order", false, false, 5}, Case{"snap order", true, false, 40},
                       Case{"level gone", false, true, 99}}) {
    SCOPED_TRACE(c.name);
    auto level = Engine::SceneObject::Create("Level");
    auto item = Engine::SceneObject::Create("Item");
    // With the item under the level, destroying the level takes the item and its restore component
    // along.
    item->GetTransform().SetParent(&level->GetTransform());
    auto sprite = item->AddComponent<Engine::SpriteRenderer>();
    sprite->SetSortingOrder(5);
    auto step = level->AddComponent<MoveGameObject>();
    auto restore = item->AddComponent<RestoreOrderLayer>();
    restore->action = step;
    restore->canSnapOrder = c.snap;
    restore->snapOrder = 40;
    EngineTest::StepFrames(2);  // the first frame takes the start order and starts waiting
    sprite->SetSortingOrder(99);
    EngineTest::StepFrames(3);
    EXPECT_EQ(sprite->SortingOrder(), 99) << "nothing before the step completes";

    if (c.destroyLevel) {
      Engine::Object::Destroy(level);
      EngineTest::StepFrames(3);
      EXPECT_FALSE(restore) << "the wait ended with its level";
      continue;
    }
    Engine::CancellationTokenSource source;
    auto run = step->Execute(source.Token());
    EngineTest::StepFrames(2);
    EXPECT_EQ(sprite->SortingOrder(), c.expected);
    Engine::Object::Destroy(level);
    EngineTest::StepFrames(1);
  }
}

TEST_F(MoveAndOrderTest, MoveTopItemLaysOutThenMovesOnlyTheNextVisibleItemsOneUnitApart) {
  auto owner = Engine::SceneObject::Create("Stack");
  std::vector<Ref<Engine::Transform>> items;
  for (int i = 0; i < 5; ++i) items.push_back(Engine::SceneObject::Create("Item")->TransformRef());
  auto top = owner->AddComponent<MoveTopItem>();
  top->swipeItems = items;
  top->moveInterval = 2.0f;
  top->visibleItemNumber = 2;
  top->scaleInterval = 0.1f;
  top->duration = 0.1f;
  EngineTest::StepFrames(1);
  // Both values follow the index: item 3 starts at x -6 with scale 0.85.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->Position().x, -2.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->LocalScale().x, 1.0f - 0.05f * static_cast<float>(i));
  }

  top->SwipeCompleteHandler();
  // 0.3 s outlasts the 0.1 s duration. With currentIndex at 1 and two visible items, items 1 and 2
  // move: item 2 goes from x -4 to -1, and its scale becomes 1 - 0.1 = 0.9.
  EngineTest::StepSeconds(0.3);
  EXPECT_EQ(top->currentIndex, 1);
  EXPECT_NEAR(items[1]->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(items[2]->Position().x, -1.0f, 1e-4f);
  EXPECT_NEAR(items[2]->LocalScale().x, 0.9f, 1e-4f);
  EXPECT_FLOAT_EQ(items[3]->Position().x, -6.0f) << "beyond the visible ones: start layout kept";
  EXPECT_FLOAT_EQ(items[0]->Position().x, 0.0f) << "a swiped item is not laid out again";
}

}  // namespace
