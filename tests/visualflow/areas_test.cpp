/*
 * Checks box and polygon areas from three sides: which points they contain, which colliders they
 * touch or are picked by, and how script steps switch and branch on them. Tables give the geometry
 * cases, and each row builds its own objects and destroys them before the next. Screen points are
 * made by projecting world points through the fixture's camera, so both forms of a containment
 * question describe the same place. The last test builds the same parts from a level template to
 * check field reading and references.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/math/quaternion.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/areas/area_actions.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/areas/polygon_area.hpp"
#include "visualflow/conditions/area_conditions.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Areas;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

// The camera is created after the base SetUp, whose reset would otherwise come after it. Tests
// share it for projecting points and for picking.
class AreasTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
  }

  Vector2 ScreenOf(const Vector2& world) const {
    // Projects from the plane at depth 0. With the default camera a world unit is 192 pixels, so
    // (1, 0) becomes (732, 960).
    const Vector3 s = camera_->WorldToScreenPoint({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }

  // A box area as a template builds one: fields set before the component's creation step, which
  // runs when the object is switched on.
  static Ref<BoxArea> MakeBox(const std::string& name, const Vector3& position, const Vector2& size,
                              std::optional<Vector2> colliderSize = std::nullopt) {
    auto node = Node(name, {}, false);
    node->GetTransform().SetPosition(position);
    // Stays empty when no collider size is given, which leaves the area to make its own collider
    // on activation.
    Ref<Engine::BoxCollider2D> supplied;
    if (colliderSize) {
      supplied = node->AddComponent<Engine::BoxCollider2D>();
      supplied->SetSize(*colliderSize);
    }
    auto area = node->AddComponent<BoxArea>();
    area->size = size;
    area->boxCollider = supplied;
    node->SetActive(true);
    return area;
  }

  Ref<Engine::Camera> camera_;
};

// Containment answers by `size` and the position alone, for world and screen points alike.
TEST_F(AreasTest, BoxContainmentTable) {
  struct Row {
    std::string name;
    Vector3 position;
    float rotationZ = 0.0f;
    Vector3 scale{1.0f};
    Vector2 size{1.0f};
    std::optional<Vector2> colliderSize;
    Vector2 point;
    bool inside;
    bool onEdge = false;  // a screen round trip lands a float step off an edge: world test only
  };
  // Worked cases: the depth row has its centre at (3, -2) and half size 0.5, so (3.4, -1.6) is 0.4
  // away on both axes and inside, although the area sits at depth 7. Turned by 45 degrees, (0.95,
  // -0.45) would be about 0.99 off the long axis of a box only 0.5 half high, yet it counts as
  // inside. Scaled by 3, the box would reach 1.5, yet (1, 0) is outside because the plain half
  // size is 0.5.
  const Row rows[] = {
      {"a point on the edge is inside", {0, 0, 0}, 0, {1, 1, 1}, {2, 1}, {}, {1, 0}, true, true},
      {"a corner is inside", {0, 0, 0}, 0, {1, 1, 1}, {2, 1}, {}, {-1, 0.5f}, true, true},
      {"just past the edge is outside", {0, 0, 0}, 0, {1, 1, 1}, {2, 1}, {}, {1.01f, 0}, false},
      {"depth plays no part", {3, -2, 7}, 0, {1, 1, 1}, {1, 1}, {}, {3.4f, -1.6f}, true},
      {"rotated: a point of the plain box outside the rotated one",
       {0, 0, 0},
       45,
       {1, 1, 1},
       {2, 1},
       {},
       {0.95f, -0.45f},
       true},
      {"rotated: a point of the rotated box outside the plain one",
       {0, 0, 0},
       45,
       {1, 1, 1},
       {2, 1},
       {},
       {0.6f, 0.6f},
       false},
      {"scaled: outside the plain size though inside the scaled box",
       {0, 0, 0},
       0,
       {3, 3, 1},
       {1, 1},
       {},
       {1, 0},
       false},
      {"scaled: inside the plain size", {0, 0, 0}, 0, {3, 3, 1}, {1, 1}, {}, {0.45f, -0.45f}, true},
      {"a larger supplied collider does not widen the box",
       {0, 0, 0},
       0,
       {1, 1, 1},
       {1, 1},
       Vector2{4, 4},
       {1.5f, 0},
       false},
      {"a smaller supplied collider does not narrow it",
       {0, 0, 0},
       0,
       {1, 1, 1},
       {2, 2},
       Vector2{0.2f, 0.2f},
       {0.9f, 0},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto area = MakeBox(row.name, row.position, row.size, row.colliderSize);
    // Rotation and scale are applied once the area is already active, and containment is expected
    // to ignore both.
    area->GetTransform().SetRotation(Engine::Quat::Euler(0, 0, row.rotationZ));
    area->GetTransform().SetLocalScale(row.scale);
    EXPECT_EQ(area->ContainsWorldSpace(row.point), row.inside);
    if (!row.onEdge) {
      EXPECT_EQ(area->ContainsScreenPosition(ScreenOf(row.point), *camera_), row.inside);
    }
    // The centre is the full position including depth, whatever the rotation, scale or collider.
    EXPECT_EQ(area->Center(), row.position);
    // Removed at once so that areas from earlier rows don't pile up in the scene.
    Engine::Object::DestroyImmediate(area->SceneObjectRef());
  }
}

TEST_F(AreasTest, BoxCreatesATriggerOfItsSizeButKeepsASuppliedCollider) {
  auto made = MakeBox("made", {0, 0, 0}, {3, 2});
  ASSERT_TRUE(made->boxCollider);
  EXPECT_TRUE(made->boxCollider->IsTrigger());
  EXPECT_EQ(made->boxCollider->Size(), Vector2(3, 2));
  // MakeBox never sets trans, so the area must have filled it in during its creation step.
  EXPECT_EQ(made->trans.TryGet(), &made->GetTransform());

  auto supplied = MakeBox("supplied", {5, 0, 0}, {1, 1}, Vector2{4, 4});
  // A supplied collider is left as it was: not turned into a trigger, not resized to the area's 1
  // x 1, and not joined by a second one.
  EXPECT_FALSE(supplied->boxCollider->IsTrigger());
  EXPECT_EQ(supplied->boxCollider->Size(), Vector2(4, 4));
  EXPECT_EQ(supplied->GetSceneObject().GetComponents<Engine::BoxCollider2D>().size(), 1u);
}

// Touching and picking follow the collider, containment the size.
TEST_F(AreasTest, ASuppliedColliderOfAnotherSizeDecidesTouchingAndPicking) {
  auto wide = MakeBox("wide", {0, 0, 0}, {1, 1}, Vector2{4, 4});
  // The item spans x 1.5 to 2.5. The wide area's collider reaches x 2 and overlaps it, while its
  // size reaches only 0.5, so a touch can come from the collider alone.
  auto item = MakeBox("item", {2, 0, 0}, {1, 1});
  StepFrames(3);
  EXPECT_FALSE(wide->Intersect(*item)) << "two static colliders never touch";
  // A body on one of the two is enough for contacts to be reported; the wide area stays static.
  item->GetSceneObject().AddComponent<Engine::Rigidbody2D>()->SetBodyType(Engine::RigidbodyType2D::Kinematic);
  // Contacts come from the physics simulation, so frames have to run before the answer can change.
  StepFrames(3);

  EXPECT_TRUE(wide->Intersect(*item)) << "the 4 x 4 collider reaches the item";
  EXPECT_TRUE(item->Intersect(*wide));
  auto condition = Node("condition")->AddComponent<VisualFlow::Conditions::IsAreaIntersect>();
  condition->area1 = wide;
  condition->area2 = item;
  EXPECT_TRUE(condition->Check());

  // 1.5 from the centre is within the collider's half width of 2 but beyond the size's 0.5, so
  // picking and containment must disagree here.
  const Vector2 onlyInCollider{-1.5f, 0.0f};
  EXPECT_FALSE(wide->ContainsWorldSpace(onlyInCollider));
  EXPECT_TRUE(wide->IsSelectedByScreenPosition(ScreenOf(onlyInCollider), *camera_));

  // Now the item spans x 5.5 to 6.5, well clear of the collider's edge at 2, and the earlier
  // contact has to end.
  item->GetTransform().SetPosition({6, 0, 0});
  StepFrames(3);
  EXPECT_FALSE(condition->Check());
  condition->area2 = nullptr;
  // A missing area is an error and not a plain "no".
  EXPECT_THROW(condition->Check(), Engine::NullReferenceException);
}

// The pick rule's "first": nearest the camera, then the collider created last.
TEST_F(AreasTest, PickTable) {
  struct Row {
    std::string name;
    std::optional<float> otherDepth;  // another collider over the point, at this depth
    bool otherCreatedFirst = false;
    Vector2 point{0.0f};
    bool taken = false;
    bool picked;
  };
  // The camera stands at depth -10, so a collider at -1 is 9 units away, the area 10 and one at 1
  // is 11. At equal depth only the creation order differs between the two rows. The point at 0.8
  // lies past the area's half width of 0.5.
  const Row rows[] = {
      {"alone at the point", {}, false, {0, 0}, false, true},
      {"beside the point", {}, false, {0.8f, 0}, false, false},
      {"another collider nearer the camera", -1.0f, false, {0, 0}, false, false},
      {"another nearer the camera, created first", -1.0f, true, {0, 0}, false, false},
      {"another behind the area", 1.0f, false, {0, 0}, false, true},
      {"another at the same depth, created later", 0.0f, false, {0, 0}, false, false},
      {"another at the same depth, created first", 0.0f, true, {0, 0}, false, true},
      {"the area is taken", {}, false, {0, 0}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Ref<Engine::SceneObject>> made;
    // Reads otherDepth without a check, so both calls below test it first. The 2 x 2 collider
    // covers the tested point completely.
    auto addOther = [&] {
      auto other = Node("other");
      other->GetTransform().SetPosition({0, 0, *row.otherDepth});
      other->AddComponent<Engine::BoxCollider2D>()->SetSize({2, 2});
      made.push_back(other);
    };
    // Adding the other collider before or after the area is what sets the creation order that
    // breaks ties.
    if (row.otherDepth && row.otherCreatedFirst) addOther();
    auto area = MakeBox("area", {0, 0, 0}, {1, 1});
    made.push_back(area->SceneObjectRef());
    if (row.otherDepth && !row.otherCreatedFirst) addOther();
    // A taken area drops out of picking even with nothing else at the point.
    if (row.taken) area->Occupy({0, 0});
    EXPECT_EQ(area->IsSelectedByScreenPosition(ScreenOf(row.point), *camera_), row.picked);
    // A collider left behind would lie over the point the next row tests.
    for (auto& o : made) Engine::Object::DestroyImmediate(o);
  }
}

TEST_F(AreasTest, PolygonContainmentFollowsItsCollider) {
  // An L: the square (0..2, 0..2) without its upper-right quarter, placed at (10, 5).
  auto node = Node("polygon", {}, false);
  node->GetTransform().SetPosition({10, 5, 3});
  auto collider = node->AddComponent<Engine::PolygonCollider2D>();
  collider->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  auto area = node->AddComponent<PolygonArea>();
  area->polygonCollider = collider;
  node->SetActive(true);

  struct Row {
    Vector2 local;
    bool inside;
    bool onEdge = false;
  };
  // The point (1.5, 1.5) is the telling one: it lies within the 2 x 2 extent but in the missing
  // quarter, so a test against the bounds alone would accept it. The point at x 2 sits on the
  // outline and counts as inside.
  const Row rows[] = {{{0.5f, 0.5f}, true},       {{1.5f, 0.5f}, true},   {{0.5f, 1.5f}, true}, {{1.5f, 1.5f}, false},
                      {{2.0f, 0.5f}, true, true}, {{-0.1f, 0.5f}, false}, {{0.5f, 2.5f}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.local.x << ", " << row.local.y);
    // The outline is local to the object, so the object's position is added: (0.5, 0.5) becomes
    // (10.5, 5.5).
    const Vector2 world = row.local + Vector2(10, 5);
    EXPECT_EQ(area->ContainsWorldSpace(world), row.inside);
    if (!row.onEdge) {
      EXPECT_EQ(area->ContainsScreenPosition(ScreenOf(world), *camera_), row.inside);
    }
  }
  // The expected centre is the position plus (1, 1), the middle of the outline's 2 x 2 extent,
  // with the object's depth of 3 kept.
  EXPECT_EQ(area->Center(), Vector3(11, 6, 3));
  EXPECT_TRUE(area->IsSelectedByScreenPosition(ScreenOf({10.5f, 5.5f}), *camera_));

  // Unlike a box area, a polygon area makes no collider for itself, so asking it without one
  // throws.
  auto empty = Node("no collider")->AddComponent<PolygonArea>();
  EXPECT_THROW(empty->ContainsWorldSpace({0, 0}), Engine::NullReferenceException);
}

TEST_F(AreasTest, TakingOpeningAndBranchingOnAnArea) {
  auto area = MakeBox("slot", {0, 0, 0}, {1, 1});
  area->Occupy({0, 0});
  area->Occupy({0, 0});
  EXPECT_FALSE(area->Active()) << "taken twice is still taken";

  auto open = Step<SetActiveArea>("open");
  open->dropTarget = area;
  // No frame is stepped between the call and the check, so the step has to finish synchronously.
  EXPECT_TRUE(open->Execute({}).IsCompletedSuccessfully()) << "within the call";
  EXPECT_TRUE(area->Active());
  open->active = false;
  (void)open->Execute({});
  EXPECT_FALSE(area->Active()) << "switching off is taking";

  // The own flag counts: an open area under an inactive parent is still open.
  auto parent = Node("parent", {}, false);
  area->GetTransform().SetParent(&parent->GetTransform());
  area->SetActive(true);
  EXPECT_TRUE(area->Active());

  auto check = Step<CheckCorrectArea>("check");
  auto completed = Step<Probe>("completed");
  auto executed = Step<Probe>("executed");
  // Gate mode keeps this probe from finishing, which makes it visible whether the branch waits for
  // its action. The executed probe keeps its default mode and completes at once.
  completed->mode = Probe::Mode::Gate;
  check->correctArea = area;
  check->completedAction = completed;
  check->executedAction = executed;

  EXPECT_TRUE(check->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(executed->runs, 1) << "an open area runs executedAction";

  area->Occupy({0, 0});
  Engine::CancellationTokenSource source;
  // The token is handed on to the running action, which is how cancelling the source later ends
  // both.
  auto waiting = check->Execute(source.Token());
  EXPECT_EQ(completed->runs, 1) << "a taken area runs completedAction";
  EXPECT_FALSE(waiting.IsCompleted()) << "and waits for it";
  source.Cancel();
  // The cancellation is checked after one frame, which gives the waiting tasks time to see it.
  StepFrames(1);
  EXPECT_TRUE(waiting.IsCanceled()) << "its cancellation fails the branch too";

  check->completedAction = nullptr;
  EXPECT_TRUE(check->Execute({}).IsCompletedSuccessfully()) << "nothing to run completes at once";
  // Still 1 from the open case: neither run on the taken area fell through to executedAction.
  EXPECT_EQ(executed->runs, 1);

  check->correctArea = nullptr;
  // A missing area is reported through the returned task and not thrown at the caller.
  EXPECT_TRUE(check->Execute({}).IsFaulted());
}

TEST_F(AreasTest, AreasAndTheirStepsComeFromALevelTemplate) {
  // The steps refer to areas on other objects by id, and the zone refers to the outline on its own
  // object. The box has no collider entry, so it has to create one from its size.
  constexpr const char* kLevel = R"({
    "name": "Level",
    "children": [
      {"name": "Slot", "id": "slot", "transform": {"position": [1, 2, 0]}, "components": [
        {"type": "VisualFlow.Areas.BoxArea", "id": "box", "fields": {"size": [2, 3], "targetPos": [-4, 6]}}]},
      {"name": "Zone", "components": [
        {"type": "Engine.PolygonCollider2D", "id": "outline", "fields": {"points": [[0, 0], [1, 0], [0, 1]]}},
        {"type": "VisualFlow.Areas.PolygonArea", "id": "zone", "fields": {"polygonCollider": "outline"}}]},
      {"name": "Steps", "components": [
        {"type": "VisualFlow.Areas.SetActiveArea", "fields": {"dropTarget": "box", "active": false}},
        {"type": "VisualFlow.Areas.CheckCorrectArea", "fields": {"correctArea": "zone"}},
        {"type": "VisualFlow.Conditions.IsAreaIntersect", "fields": {"area1": "box", "area2": "zone"}}]}
    ]
  })";
  std::string error;
  auto level = Engine::Template::Parse(Engine::Json::parse(kLevel), "level.json", error);
  ASSERT_TRUE(level) << error;
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto box = root->GetComponentInChildren<BoxArea>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->boxCollider->Size(), Vector2(2, 3)) << "the collider is made after the fields are read";
  // The box at (1, 2) with size (2, 3) spans x 0 to 2 and y 0.5 to 3.5, so this is its upper-right
  // corner.
  EXPECT_TRUE(box->ContainsWorldSpace({2, 3.5f}));
  // Called by name through the registry, so this also checks that the method is registered. It
  // moves the box to the targetPos read from the template.
  Engine::TypeRegistry::Instance().Call(*box, "MoveBoxArea");
  EXPECT_EQ(box->Center(), Vector3(-4, 6, 0));
  auto zone = root->GetComponentInChildren<PolygonArea>();
  ASSERT_TRUE(zone && zone->polygonCollider);
  // The outline is the triangle where x + y is at most 1, and 0.2 + 0.2 is well within it.
  EXPECT_TRUE(zone->ContainsWorldSpace({0.2f, 0.2f}));

  auto steps = root->GetComponentInChildren<SetActiveArea>();
  ASSERT_TRUE(steps);
  // Comparing addresses shows that the id was resolved to the box in this very instance of the
  // level.
  EXPECT_EQ(steps->dropTarget.TryGet(), box.TryGet());
  (void)steps->Execute({});
  // The template sets active to false, so running the step takes the box.
  EXPECT_FALSE(box->Active());
  auto check = root->GetComponentInChildren<CheckCorrectArea>();
  EXPECT_EQ(check->correctArea.TryGet(), zone.TryGet());
  auto intersect = root->GetComponentInChildren<VisualFlow::Conditions::IsAreaIntersect>();
  EXPECT_EQ(intersect->area1.TryGet(), box.TryGet());
}

}  // namespace
