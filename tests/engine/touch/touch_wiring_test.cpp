#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sorting_layer.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace Engine;

// Same view as the selection tests: 1080 x 1920 screen, 192 pixels per world unit, origin at
// the screen centre.
class TouchWiringTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    camera = TestSupport::CreateMainCamera();
  }
  static Vector2 Screen(float x, float y) { return {540 + x * 192, 960 + y * 192}; }
  Ref<Camera> camera;
  TestSupport::FingerScript fingers;
};

TEST_F(TouchWiringTest, FingersOverAUIGraphicAreOverGui) {
  auto canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  auto button = SceneObject::CreateUI("Button", &canvas->GetTransform());
  auto& rect = static_cast<RectTransform&>(button->GetTransform());
  rect.SetAnchorMin(Vector2(0.0f));
  rect.SetAnchorMax(Vector2(0.0f));
  rect.SetSizeDelta({200, 200});
  rect.SetAnchoredPosition({100, 100});
  button->AddComponent<Image>();

  fingers.Press(0, {100, 100}).Press(1, {800, 1500}).Step();
  ASSERT_TRUE(Touch::FindFinger(0) && Touch::FindFinger(1));
  EXPECT_TRUE(Touch::FindFinger(0)->IsOverGui());
  EXPECT_TRUE(Touch::FindFinger(0)->StartedOverGui());
  EXPECT_FALSE(Touch::FindFinger(1)->IsOverGui());
  // A selectable under a UI press is not selected (fingers that start over the UI are ignored).
  auto go = SceneObject::Create("Item");
  go->GetTransform().SetPosition({-2.2f, -4.4f, 0});  // under the button
  go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  auto item = go->AddComponent<TouchSelectableByFinger>();
  fingers.Release(0).Step().Step().Press(0, Screen(-2.2f, -4.4f)).Step();
  EXPECT_TRUE(Touch::FindFinger(0)->IsOverGui());
  EXPECT_FALSE(item->IsSelected());
  button->SetActive(false);
  fingers.Release(0).Step().Step().Press(0, Screen(-2.2f, -4.4f)).Step();
  EXPECT_FALSE(Touch::FindFinger(0)->IsOverGui());
  EXPECT_TRUE(item->IsSelected());
}

TEST_F(TouchWiringTest, SelectionFollowsTheRenderersSortingLayerThenOrder) {
  const int front = SortingLayer::Add("Front");
  auto make = [](const char* name, float z) {
    auto go = SceneObject::Create(name);
    go->GetTransform().SetPosition({0, 0, z});
    go->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    go->AddComponent<TouchSelectableByFinger>();
    return go;
  };
  auto nearPlain = make("nearPlain", 1);
  auto farHigh = make("farHigh", 5);
  auto farLayer = make("farLayer", 6);
  auto highOrder = farHigh->AddComponent<SpriteRenderer>();
  highOrder->SetSortingOrder(100);
  auto layered = farLayer->AddComponent<SpriteRenderer>();
  layered->SetSortingLayerID(front);
  layered->SetSortingOrder(-5);

  EXPECT_EQ(Selector::RendererSortingKey(*nearPlain), std::nullopt);
  EXPECT_EQ(Selector::PickAt(Screen(0, 0))->GetSceneObject().Name(), "nearPlain");  // no key: depth decides
  auto plain = nearPlain->AddComponent<SpriteRenderer>();                           // Default layer, order 0
  // A later layer beats any order on an earlier one, even far away.
  EXPECT_EQ(Selector::PickAt(Screen(0, 0))->GetSceneObject().Name(), "farLayer");
  layered->SetSortingLayerName("Default");
  EXPECT_EQ(Selector::PickAt(Screen(0, 0))->GetSceneObject().Name(), "farHigh");
  highOrder->SetSortingOrder(-6);
  EXPECT_EQ(Selector::PickAt(Screen(0, 0))->GetSceneObject().Name(), "nearPlain");
  plain->SetSortingOrder(-10);
  EXPECT_EQ(Selector::PickAt(Screen(0, 0))->GetSceneObject().Name(), "farLayer");
}

TEST_F(TouchWiringTest, RenderersAreVisibleThroughTheMainCamera) {
  auto texture = Texture2D::Create(100, 100);
  auto make = [&](const char* name, const Vector3& at) {
    auto go = SceneObject::Create(name);
    go->GetTransform().SetPosition(at);
    auto r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(texture));  // one unit square
    return r;
  };
  // The view spans x in [-2.8125, 2.8125], y in [-5, 5], z in [-9.7, 990] at this camera.
  auto inside = make("inside", {0, 0, 0});
  auto edge = make("edge", {3.2f, 0, 0});    // half of it reaches into the view
  auto right = make("right", {3.4f, 0, 0});  // just out
  auto above = make("above", {0, 5.6f, 0});
  auto behind = make("behind", {0, 0, -20});
  EXPECT_TRUE(inside->IsVisible());
  EXPECT_TRUE(edge->IsVisible());
  EXPECT_FALSE(right->IsVisible());
  EXPECT_FALSE(above->IsVisible());
  EXPECT_FALSE(behind->IsVisible());
  // The culling mask decides by layer.
  camera->SetCullingMask(~(1 << 5));
  inside->GetSceneObject().SetLayer(5);
  EXPECT_FALSE(inside->IsVisible());
  // Perspective: the view widens with distance.
  camera->SetCullingMask(-1);
  camera->SetOrthographic(false);
  camera->SetFieldOfView(90);                          // half height = distance
  EXPECT_TRUE(make("far", {0, 20, 20})->IsVisible());  // 30 in front, 20 up
  EXPECT_FALSE(make("wide", {0, 35, 20})->IsVisible());
  // An installed test wins; without any camera everything counts as seen.
  Renderer::SetVisibilityTest([](const Bounds&) { return false; });
  EXPECT_FALSE(inside->IsVisible() || edge->IsVisible());
  Renderer::SetVisibilityTest(nullptr);
  camera->GetSceneObject().SetTag("Untagged");
  EXPECT_TRUE(right->IsVisible() && behind->IsVisible());
}

}  // namespace
