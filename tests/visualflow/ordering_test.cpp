/*
 * Checks that a pile of sprites keeps its draw order and its depth in step, so that a pick ray
 * meets the sprite drawn on top. Setting an order also writes z as threshold minus order, which
 * puts higher orders nearer to a ray travelling towards positive z. Organizers hand out orders
 * over a list, triggers say when, and a controller's rules join the two. The early tests call
 * handles and organizers directly; the last two drive them through touches and swipes. Since
 * orders and the threshold carry over from call to call, the steps inside a test cannot be
 * rearranged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/math/ray.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/ordering/order_layer.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Ordering;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

class OrderingTest : public TestSupport::VisualFlowTest {
 protected:
  // An item of the pile: a sprite, its handle and a unit box for the pick ray.
  Ref<SortingOrder> Item(const std::string& name, const Vector3& at = {0, 0, 0},
                         const Ref<Engine::SceneObject>& parent = {}) {
    auto node = Node(name, parent);
    node->GetTransform().SetPosition(at);
    node->AddComponent<Engine::SpriteRenderer>();
    node->AddComponent<Engine::BoxCollider>();
    auto handle = node->AddComponent<SortingOrder>();
    // No template has filled in the renderer field here, so the handle is asked to find the sprite
    // itself. The sprite must have been added before this call.
    handle->GetRendererComponent();
    return handle;
  }

  static RendererList List(const std::vector<Ref<SortingOrder>>& items) {
    RendererList out;
    for (const auto& item : items) out.emplace_back(item);
    return out;
  }

  // Follows the sequence of the argument and does not sort, so expected values are read off item
  // by item.
  static std::vector<int> Orders(const std::vector<Ref<SortingOrder>>& items) {
    std::vector<int> out;
    for (const auto& item : items) out.push_back(item->GetOrderLayer());
    return out;
  }

  // A smaller value is nearer to the pick ray, which starts at a negative z.
  static float Depth(const Ref<SortingOrder>& item) { return item->GetTransform().Position().z; }
};

TEST_F(OrderingTest, TheOrderIsMirroredIntoDepthThroughAThresholdThatOnlyGrows) {
  auto item = Item("item", {2, 3, 7});
  // The threshold grows in steps of 50 until it exceeds 120, which gives 150, and z becomes 150 -
  // 120 = 30. The item's own z of 7 is lost.
  item->SetOrderLayer(120);
  EXPECT_EQ(item->GetOrderLayer(), 120);
  EXPECT_EQ(item->minusThreshold, 150) << "50 -> 100 -> 150";
  EXPECT_EQ(item->GetTransform().Position(), Vector3(2, 3, 30)) << "x and y unchanged";
  // The threshold does not shrink again for a low order, so the depth is 150 - 10 = 140. The order
  // of -4 further down gives 154, behind the threshold.
  item->SetOrderLayer(10);
  EXPECT_EQ(item->minusThreshold, 150);
  EXPECT_FLOAT_EQ(Depth(item), 140.0f);
  item->SetOrderLayer(-4);
  EXPECT_FLOAT_EQ(Depth(item), 154.0f);
}

TEST_F(OrderingTest, OrganizersFollowTheListAndMoveToTopStacksAboveTheCurrentTop) {
  auto a = Item("a"), b = Item("b"), c = Item("c");
  const RendererList all = List({a, b, c});
  auto organizers = Node("organizers");
  auto bottom = organizers->AddComponent<BottomIsHigher>();
  auto top = organizers->AddComponent<TopIsHigher>();
  auto toTop = organizers->AddComponent<MoveToTop>();

  // Numbers upwards from 10 along the list, so the last item is drawn on top.
  bottom->Organize({}, all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{10, 11, 12}));
  // Numbers the other way: the last item gets 6 and each one before it gets one more, so the first
  // is on top.
  top->Organize(List({a}), all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{8, 7, 6})) << "targets ignored";

  a->SetOrderLayer(1);
  b->SetOrderLayer(3);
  c->SetOrderLayer(7);
  // The highest order is 7, so b goes to 8 and the others keep theirs. A second call changes
  // nothing, which stops the numbers from climbing on repeated touches.
  toTop->Organize(List({b}), all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{1, 8, 7}));
  toTop->Organize(List({b}), all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{1, 8, 7})) << "already on top";
  // From 1, 8, 7 the top is 8, so a takes 9 and c takes 10. The item named last among the targets
  // ends highest.
  toTop->Organize(List({a, c}), all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{9, 8, 10})) << "several stack in target order";

  // The one-entry list of a swipe, or of a hit without a handle, moves nothing.
  toTop->Organize(RendererList(1), all);
  EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{9, 8, 10}));

  for (const auto& item : {a, b, c}) item->SetOrderLayer(-5);
  // The search for the top starts at 0 and not at the highest order found, so c becomes 1 rather
  // than -4.
  toTop->Organize(List({c}), all);
  EXPECT_EQ(c->GetOrderLayer(), 1) << "the top starts at 0";
}

// The ray must meet the item drawn on top first, also once orders pass 50: a threshold of each
// item's own would leave the item at 50 nearer (depth 0) than the one at 51 (depth 49).
TEST_F(OrderingTest, TheRayMeetsTheItemDrawnOnTopAlsoAcrossTheThresholdStep) {
  auto low = Item("low", {0, 0, 0});
  auto high = Item("high", {0.6f, 0, 0});
  low->SetOrderLayer(50);
  // This order takes the shared threshold to 100 and must also move low, whose order did not
  // change: low goes to depth 50 and high to 49.
  high->SetOrderLayer(51);
  EXPECT_EQ(low->minusThreshold, 100) << "one threshold for the pile";
  EXPECT_LT(Depth(high), Depth(low));
  Engine::RaycastHit hit;
  // The unit boxes cover x from -0.5 to 0.5 and from 0.1 to 1.1, so a ray at x = 0.3 passes
  // through both and depth alone decides the hit.
  ASSERT_TRUE(Engine::Physics::Raycast(Engine::Ray({0.3f, 0, -10}, {0, 0, 1}), hit));
  EXPECT_EQ(&hit.collider->GetSceneObject(), &high->GetSceneObject());
  auto late = Item("late", {0.3f, 0, 0});
  // With the grown threshold the depth is 100 - 49 = 51, behind high at 49. Starting again from 50
  // would give 1 and put this lowest item in front.
  late->SetOrderLayer(49);
  EXPECT_GT(Depth(late), Depth(high)) << "an item made later joins the grown threshold";
}

TEST_F(OrderingTest, ATouchLiftsTheTouchedItemAndFindsTheTopOneWhereTheyOverlap) {
  auto camera = TestSupport::CreateMainCamera();
  // Inactive until the pile, the parent and the rules are set, because the controller gathers its
  // renderers when it becomes active.
  auto controllerNode = Node("controller", {}, false);
  auto pile = Node("pile", controllerNode);
  auto low = Item("low", {0, 0, 0}, pile);
  auto high = Item("high", {0.6f, 0, 0}, pile);
  auto trigger = controllerNode->AddComponent<TriggerOnSelect>();
  auto organizer = controllerNode->AddComponent<MoveToTop>();
  auto controller = controllerNode->AddComponent<OrderLayerController>();
  controller->rendererParent = pile;
  controller->rules = {Rule{trigger, organizer}};
  controllerNode->SetActive(true);
  ASSERT_EQ(controller->renderers.size(), 2u);
  low->SetOrderLayer(10);
  high->SetOrderLayer(12);

  const auto screen = [&](const Vector3& world) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
  };
  TestSupport::FingerScript fingers;
  // x = 0.3 lies in both boxes. The ray finds high, which is already on top, so the orders stay.
  fingers.Press(0, screen({0.3f, 0, 0})).Step().Release(0).Step();
  EXPECT_EQ(Orders({low, high}), (std::vector<int>{10, 12})) << "the top item was hit";
  // x = -0.4 lies only in the box of low, which is lifted from 10 to 12 + 1 = 13.
  fingers.Press(0, screen({-0.4f, 0, 0})).Step().Release(0).Step();
  EXPECT_EQ(Orders({low, high}), (std::vector<int>{13, 12}));
  fingers.Press(0, screen({0.3f, 0, 0})).Step().Release(0).Step();
  EXPECT_EQ(Orders({low, high}), (std::vector<int>{13, 12})) << "now the lifted one is on top";

  // Over the UI nothing is reordered.
  Engine::Touch::SetOverGuiTest([](const Vector2&) { return true; });
  // x = 0.9 lies only in the box of high, now the lower one. Without the UI test this touch would
  // lift it to 14, so unchanged orders show that the touch was blocked.
  fingers.Press(0, screen({0.9f, 0, 0})).Step().Release(0).Step();
  // The hook is static. Left in place, it would block the next touches as well, and the check
  // without an organizer would pass for the wrong reason.
  Engine::Touch::SetOverGuiTest(nullptr);
  EXPECT_EQ(Orders({low, high}), (std::vector<int>{13, 12}));

  // Without its controller (or its organizer) a trigger reorders nothing.
  Engine::Object::Destroy(organizer);
  // Destruction takes effect at the end of a frame, so one has to pass before the next touch.
  StepFrames(1);
  fingers.Press(0, screen({0.9f, 0, 0})).Step().Release(0).Step();
  EXPECT_EQ(Orders({low, high}), (std::vector<int>{13, 12}));
  Engine::Object::Destroy(controller);
  StepFrames(1);
  // A controller removes its handler from the trigger when it goes, so the trigger cannot call
  // into a destroyed object.
  EXPECT_TRUE(trigger->OnTriggered.Empty());
}

TEST_F(OrderingTest, ATemplateOrdersItsPileAtLevelStartAndOnASwipeInItsDirection) {
  // Rules name their trigger and organizer by id. The start rule numbers upwards from 20, and the
  // swipe rule reacts to the left direction only.
  constexpr const char* kLevel = R"({
    "name": "Level",
    "children": [
      {"name": "Pile", "id": "pile", "children": [
        {"name": "A", "components": [{"type": "Engine.SpriteRenderer", "id": "ra"},
          {"type": "VisualFlow.Ordering.SortingOrder", "fields": {"renderer": "ra"}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Engine.SpriteRenderer", "id": "rh"},
          {"type": "VisualFlow.Ordering.SortingOrder", "fields": {"renderer": "rh"}}]},
        {"name": "B", "components": [{"type": "Engine.SpriteRenderer", "id": "rb"},
          {"type": "VisualFlow.Ordering.SortingOrder", "fields": {"renderer": "rb"}}]}]},
      {"name": "Rules", "components": [
        {"type": "VisualFlow.Ordering.TriggerOnLevelStart", "id": "start"},
        {"type": "VisualFlow.Ordering.TriggerOnSwipe", "id": "swipe", "fields": {"direction": "Left"}},
        {"type": "VisualFlow.Ordering.BottomIsHigher", "id": "bottom", "fields": {"startOrder": 20}},
        {"type": "VisualFlow.Ordering.TopIsHigher", "id": "top"},
        {"type": "VisualFlow.Ordering.OrderLayerController", "fields": {"rendererParent": "pile",
          "rules": [{"trigger": "start", "organizer": "bottom"}, {"trigger": "swipe", "organizer": "top"}]}}]}
    ]
  })";
  std::string error;
  auto level = Engine::Template::Parse(Engine::Json::parse(kLevel), "level.json", error);
  ASSERT_TRUE(level) << error;
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto items = root->GetComponentsInChildren<SortingOrder>();
  ASSERT_EQ(items.size(), 2u) << "the inactive item is not collected";
  // The level-start rule has done its work after this first frame.
  StepFrames(1);
  EXPECT_EQ(Orders(items), (std::vector<int>{20, 21}));

  TestSupport::FingerScript fingers;
  fingers.Press(0, {540, 960}).Drag(0, {540, 1560}, 4).Release(0).Step();
  EXPECT_EQ(Orders(items), (std::vector<int>{20, 21})) << "a swipe up is not the rule's";
  // From x = 900 to 200 is a swipe to the left, which matches the rule; the two items then get 7
  // and 6, the first on top.
  fingers.Press(0, {900, 960}).Drag(0, {200, 960}, 4).Release(0).Step();
  EXPECT_EQ(Orders(items), (std::vector<int>{7, 6}));
}

}  // namespace
