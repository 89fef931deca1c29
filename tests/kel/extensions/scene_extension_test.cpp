/*
 * Runs the layer, raycast, transform and vector helpers against small scenes built inside each
 * test. Most checks change a few objects, call one helper, and read the result back from the
 * objects themselves; a few look at captured log entries or recorded random draws instead. Helpers
 * that destroy children are followed by a stepped frame or use a pool that destroys at once,
 * because the checks read the handles and child counts straight afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "kel/extensions/scene_object_extension.hpp"
#include "kel/extensions/transform_extension.hpp"
#include "kel/extensions/vector3_extension.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/kel/extensions/random_fixture.hpp"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Kel::Extensions::LayerMaskExtension;
using Kel::Extensions::SceneObjectExtension;
using Kel::Extensions::TransformExtension;
using Kel::Extensions::TransformExtensions;
using Kel::Extensions::Vector3Extension;

class SceneExtensionTest : public KelTests::RandomRecordingTest {};

TEST_F(SceneExtensionTest, LayersAndMasks) {
  // Layer numbers wrap at 32, so 33 sets bit 1. Layer 31 sets the sign bit, which makes the int
  // mask negative but still valid.
  EXPECT_EQ(LayerMaskExtension::AddLayer(0, 33), 0b10);
  EXPECT_EQ(LayerMaskExtension::AddLayer(0, 31), static_cast<int>(0x80000000u));
  EXPECT_EQ(LayerMaskExtension::RemoveLayer(0b110, 2), 0b10);
  auto object = SceneObject::Create("o");
  object->SetLayer(5);
  EXPECT_TRUE(LayerMaskExtension::Contains(1 << 5, *object));
  EXPECT_FALSE(LayerMaskExtension::Contains(1 << 4, *object));

  EXPECT_TRUE(SceneObjectExtension::CompareLayer(*object, "UI"));
  EXPECT_FALSE(SceneObjectExtension::CompareLayer(*object, "Water"));
  // An unknown layer name compares as false, whatever layer the object is on.
  EXPECT_FALSE(SceneObjectExtension::CompareLayer(*object, "NoSuchLayer"));

  auto child = SceneObject::Create("c", &object->GetTransform(), false);
  auto grandchild = SceneObject::Create("g", &child->GetTransform());
  SceneObjectExtension::SetLayerRecursively(*object, "Water");
  EXPECT_EQ(object->Layer(), 4);
  EXPECT_EQ(child->Layer(), 4);
  EXPECT_EQ(grandchild->Layer(), 4);
  // An unknown name is logged as an error and the layers set before stay as they were.
  SceneObjectExtension::SetLayerRecursively(*object, "Nope");
  EXPECT_EQ(grandchild->Layer(), 4);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "no layer is named 'Nope'"));
}

TEST_F(SceneExtensionTest, RaycastFindsTheColliderOnTheNamedLayer) {
  auto shooter = SceneObject::Create("shooter");
  auto target = SceneObject::Create("target");
  target->GetTransform().SetPosition({5, 0, 0});
  target->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
  target->SetLayer(Engine::LayerMask::NameToLayer("Water"));

  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*shooter, {2, 0, 0}, "Water", 10), target);
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*shooter, {2, 0, 0}, "UI", 10), nullptr);
  // The box is 1 wide and centred at x = 5, so its near edge is at 4.5. The direction has length
  // 2, yet a distance of 3 misses: the distance is measured in world units and is not multiplied
  // by the direction's length.
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*shooter, {2, 0, 0}, "Water", 3), nullptr);
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*shooter, {-1, 0, 0}, "Water", 10), nullptr);
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*shooter, {1, 0, 0}, "Unknown", 10), nullptr);
  // Through the plane: from in front of the target, straight at it.
  auto above = SceneObject::Create("above");
  // The collider lies in the plane z = 0, ten units ahead along z, so a distance of 20 reaches it
  // and 5 does not.
  above->GetTransform().SetPosition({5, 0, -10});
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*above, {0, 0, 1}, "Water", 20), target);
  EXPECT_EQ(SceneObjectExtension::RaycastCollider2DTarget(*above, {0, 0, 1}, "Water", 5), nullptr);
}

// With true the name must match exactly, with false it is enough that it contains the text. The
// search covers all levels below the root but not the root, which is itself called "Star" and has
// to survive both calls.
TEST_F(SceneExtensionTest, DestroyChildrenByNameAtAnyDepth) {
  auto root = SceneObject::Create("Star");
  auto& t = root->GetTransform();
  auto a = SceneObject::Create("Star1", &t);
  auto b = SceneObject::Create("Moon", &t, false);
  auto deep = SceneObject::Create("BigStar", &b->GetTransform());
  auto exact = SceneObject::Create("Star", &a->GetTransform());

  TransformExtension::DestroyChildren(t, "Star", true);
  // The handles are read after a frame has passed, which leaves time for destruction put off until
  // the end of the frame. A handle tests false once its object is destroyed.
  StepFrames(1);
  EXPECT_FALSE(exact);
  EXPECT_TRUE(a);
  EXPECT_TRUE(root);

  TransformExtension::DestroyChildren(t, "Star", false);
  StepFrames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(deep);
  // "Moon" doesn't contain the text and stays, although its child "BigStar" was removed from under
  // it.
  EXPECT_TRUE(b);
  EXPECT_TRUE(root);
}

// Stands in for a pool and notes the order of the calls. It destroys at once, so the parent's
// child count has dropped by the time Despawn returns.
struct FakePool {
  std::vector<std::string> despawned;
  void Despawn(const Engine::Ref<SceneObject>& object) {
    despawned.push_back(object->Name());
    Engine::Object::DestroyImmediate(object);
  }
};

TEST_F(SceneExtensionTest, DestroyChildrenThroughThePoolLastFirst) {
  auto root = SceneObject::Create("root");
  for (const char* name : {"a", "b", "c"}) SceneObject::Create(name, &root->GetTransform());
  // No pool is registered yet, so the call throws. The children are still in place, as the later
  // list of three names shows.
  EXPECT_THROW(TransformExtension::DestroyChildren<FakePool>(root->GetTransform()), Engine::NullReferenceException);
  auto pool = std::make_shared<FakePool>();
  Kel::Services::ServiceLocator::Register<FakePool>(pool);
  TransformExtension::DestroyChildren<FakePool>(root->GetTransform());
  // Going from the last child to the first keeps the remaining indexes valid while children
  // disappear.
  EXPECT_EQ(pool->despawned, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(root->GetTransform().ChildCount(), 0);
}

TEST_F(SceneExtensionTest, ChildByNameAndParenting) {
  auto root = SceneObject::Create("root");
  auto& t = root->GetTransform();
  // With false a missing child gives null and nothing is created. With true it is created once,
  // and a second call returns the same child.
  EXPECT_EQ(TransformExtension::GetChildByName(t, "slot", false), nullptr);
  EXPECT_EQ(t.ChildCount(), 0);
  auto* created = TransformExtension::GetChildByName(t, "slot", true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Parent(), &t);
  EXPECT_EQ(created->LocalPosition(), Vector3(0.0f));
  EXPECT_EQ(TransformExtension::GetChildByName(t, "slot", true), created);
  EXPECT_EQ(t.ChildCount(), 1);

  auto view = SceneObject::Create("view");
  view->GetTransform().SetLocalScale({3, 3, 3});
  view->GetTransform().SetPosition({4, 5, 6});
  auto panel = SceneObject::CreateUI("panel");
  panel->GetTransform().SetPosition({1, 1, 0});
  // The view's scale of 3 and its position are set beforehand to show that they are replaced: it
  // ends up at the panel's origin with scale 1 instead of keeping its place in the world.
  TransformExtensions::SetParentUI(view->GetTransform(), panel->GetTransform());
  EXPECT_EQ(view->GetTransform().Parent(), &panel->GetTransform());
  EXPECT_EQ(view->GetTransform().LocalScale(), Vector3(1.0f));
  EXPECT_EQ(view->GetTransform().LocalPosition(), Vector3(0.0f));

  auto* rect = TransformExtensions::rectTransform(panel->GetTransform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(TransformExtensions::rectTransform(view->GetTransform()), nullptr);
  rect->SetSizeDelta({30, 40});
  // Moves the anchors to the parent's corners and zeroes the anchored position, but leaves the
  // size delta at 30 by 40.
  TransformExtensions::StretchFull(*rect);
  EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0, 0));
  EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1, 1));
  EXPECT_EQ(rect->AnchoredPosition(), Engine::Vector2(0, 0));
  EXPECT_EQ(rect->SizeDelta(), Engine::Vector2(30, 40));

  for (float x : {1.0f, 2.0f, 3.0f}) SceneObject::Create("p", &t)->GetTransform().SetLocalPosition({x, 0, 0});
  t.SetPosition({10, 0, 0});
  const auto positions = TransformExtension::GetChildrenPositions(t);
  ASSERT_EQ(positions.size(), 4u);
  // The "slot" child comes first, so index 3 is the last "p". The positions are in world space:
  // local x 3 plus the root's 10 gives 13.
  EXPECT_EQ(positions[3], Vector3(13, 0, 0));
}

TEST_F(SceneExtensionTest, LookAtAxis2D) {
  auto o = SceneObject::Create("o");
  auto& t = o->GetTransform();
  t.SetPosition({1, 1, 0});
  // A tilt on all three axes, so the checks also prove that the x and y rotation is cleared and
  // just the turn about z is left.
  t.SetLocalRotation(Engine::Quat::Euler(30, 40, 50));
  struct Case {
    Vector3 target;
    bool xAxis;
    float degrees;
  };
  // The object sits at (1, 1), so (1, 5) is straight up, 90 degrees for the x axis. Pointing the y
  // axis takes 90 less: a target to the right gives -90. For the left target -180 and 180 are the
  // same rotation. A target at the object's own position gives 0.
  const Case cases[] = {
      {{1, 5, 0}, true, 90},    {{1, -5, 0}, true, -90}, {{-5, 1, 0}, true, -180}, {{5, 1, 0}, true, 0},
      {{5, 1, 0}, false, -90},  {{-5, 1, 0}, false, 90}, {{1, 1, 0}, true, 0},
  };
  for (const auto& c : cases) {
    if (c.xAxis)
      TransformExtension::LookAtAxisX2D(t, c.target);
    else
      TransformExtension::LookAtAxisY2D(t, c.target);
    const auto expected = Engine::Quat::Euler(0, 0, c.degrees);
    EXPECT_TRUE(Engine::Quat::Approximately(t.LocalRotation(), expected))
        << c.target.x << "," << c.target.y << " x=" << c.xAxis;
  }
}

TEST_F(SceneExtensionTest, WorldToCanvasPosition) {
  auto camObject = SceneObject::Create("cam");
  auto camera = camObject->AddComponent<Engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  camera->SetAspect(1);
  camObject->GetTransform().SetPosition({0, 0, -10});
  auto canvas = SceneObject::CreateUI("canvas");
  auto* rect = TransformExtensions::rectTransform(canvas->GetTransform());
  rect->SetSizeDelta({1080, 1920});
  rect->SetPivot({0.5f, 0.5f});
  const auto center = TransformExtension::WorldToCanvasPosition(*rect, *camera, {0, 0, 0});
  EXPECT_NEAR(center.x, 0, 1e-3f);
  EXPECT_NEAR(center.y, 0, 1e-3f);
  // Orthographic size 5 is half the view height, and aspect 1 makes the half width 5 too, so (5,
  // 5) is the top right corner of the view. With a central pivot that is half the canvas size: 540
  // and 960.
  const auto corner = TransformExtension::WorldToCanvasPosition(*rect, *camera, {5, 5, 0});
  EXPECT_NEAR(corner.x, 540, 1e-2f);
  EXPECT_NEAR(corner.y, 960, 1e-2f);
}

TEST_F(SceneExtensionTest, VectorHelpers) {
  // The tolerance is compared with the squared distance: 0.5 squared is 0.25, which is within 0.3
  // but not within 0.2.
  EXPECT_TRUE(Vector3Extension::Compare({0, 0, 0}, {0.5f, 0, 0}, 0.3));
  EXPECT_FALSE(Vector3Extension::Compare({0, 0, 0}, {0.5f, 0, 0}, 0.2));
  // The edge counts as inside, since (3, 4) is exactly 5 away. z counts as well: 0.1 is enough to
  // push the point out.
  EXPECT_TRUE(Vector3Extension::InsideCircle({3, 4, 0}, {0, 0, 0}, 5));
  EXPECT_FALSE(Vector3Extension::InsideCircle({3, 4, 0.1f}, {0, 0, 0}, 5));

  Script().PushFloat(2.5f).PushFloat(-1.0f);
  // x is drawn before y, each from its own range, and z is taken over from the input vector.
  EXPECT_EQ(Vector3Extension::RandomInBound2D({9, 9, 7}, Kel::Maths::Bound2D(2, 3, -1, 1)), Vector3(2.5f, -1, 7));
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{FloatDraw(2, 3), FloatDraw(-1, 1)}));

  using Kel::Extensions::MidpointRounding;
  // Halves go to the even neighbour by default, so 2.5 becomes 2 and 3.5 becomes 4; AwayFromZero
  // gives 3 and 4.
  EXPECT_EQ(Vector3Extension::Round(Vector3(2.5f, 3.5f, -2.5f), 0), Vector3(2, 4, -2));
  EXPECT_EQ(Vector3Extension::Round(Vector3(2.5f, 3.5f, -2.5f), 0, MidpointRounding::AwayFromZero), Vector3(3, 4, -3));
  EXPECT_EQ(Vector3Extension::Round(Engine::Vector2(1.25f, 0.125f), 1), Engine::Vector2(1.2f, 0.1f));
  // A float this large has no fraction to round, so it must come back unchanged even with 15
  // digits. The digit count may run from 0 to 15.
  EXPECT_EQ(Vector3Extension::Round(Vector3(3e20f, 1, 1), 15).x, 3e20f);
  EXPECT_THROW(Vector3Extension::Round(Vector3(1.0f), 16), std::out_of_range);
  EXPECT_THROW(Vector3Extension::Round(Engine::Vector2(1.0f), -1), std::out_of_range);
}

TEST_F(SceneExtensionTest, CombineBoundsCoversActiveRenderersBelow) {
  auto sprite = Engine::Sprite::Create(Engine::Texture2D::Create(100, 100));  // 1x1 unit, centred
  auto root = SceneObject::Create("root");
  // Without a renderer below the root the result is a box of size zero.
  EXPECT_EQ(TransformExtension::CombineBounds(root->GetTransform()).Size(), Vector3(0.0f));
  auto left = SceneObject::Create("left", &root->GetTransform());
  left->GetTransform().SetPosition({-2, 0, 0});
  left->AddComponent<Engine::SpriteRenderer>()->SetSprite(sprite);
  auto right = SceneObject::Create("right", &root->GetTransform());
  right->GetTransform().SetPosition({3, 1, 0});
  right->AddComponent<Engine::SpriteRenderer>()->SetSprite(sprite);
  auto hidden = SceneObject::Create("hidden", &root->GetTransform());
  hidden->GetTransform().SetPosition({50, 0, 0});
  hidden->AddComponent<Engine::SpriteRenderer>()->SetSprite(sprite);
  hidden->SetActive(false);

  const auto bounds = TransformExtension::CombineBounds(root->GetTransform());
  // The sprites reach half a unit from their centres: -2 - 0.5 is -2.5, 3 + 0.5 is 3.5, and 1 +
  // 0.5 is 1.5 in y. Had the inactive object at x = 50 been counted, the right edge would be 50.5.
  EXPECT_NEAR(bounds.Min().x, -2.5f, 1e-4f);
  EXPECT_NEAR(bounds.Max().x, 3.5f, 1e-4f);
  EXPECT_NEAR(bounds.Max().y, 1.5f, 1e-4f);
}

}  // namespace
