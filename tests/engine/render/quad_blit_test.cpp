#include <gtest/gtest.h>

#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

// A 2x2 texture, one colour per quadrant, as one world unit.
std::shared_ptr<Sprite> Quadrants() {
  auto texture = Texture2D::Create(2, 2);
  texture->SetPixel32(0, 0, Color32(255, 0, 0, 255));    // lower-left red
  texture->SetPixel32(1, 0, Color32(0, 255, 0, 255));    // lower-right green
  texture->SetPixel32(0, 1, Color32(0, 0, 255, 255));    // upper-left blue
  texture->SetPixel32(1, 1, Color32(255, 255, 255, 0));  // upper-right transparent
  return Sprite::Create(texture, 2.0f);
}

using RenderDrawTest = TestSupport::EngineTest;

// Quads that only scale and move take the renderer's fast path, rotated ones the general path;
// both must place texels, mirror, tint and blend alike.
TEST_F(RenderDrawTest, ScaledAndRotatedSpritesShowTheSameTexels) {
  struct Case {
    const char* name;
    float angle;  // degrees about z
    bool flipX;
    Color tint;
    // Expected colours at the lower-left, lower-right, upper-left and upper-right quadrants of
    // the image (the transparent texel leaves the grey background).
    std::vector<Color32> quadrants;
  };
  const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), grey(128, 128, 128, 255);
  const std::vector<Case> cases{
      {"plain", 0.0f, false, Color::white, {red, green, blue, grey}},
      {"mirrored", 0.0f, true, Color::white, {green, red, grey, blue}},
      {"quarter turn", 90.0f, false, Color::white, {blue, red, grey, green}},  // counter-clockwise
      {"tinted", 0.0f, false, Color(1.0f, 0.5f, 1.0f, 1.0f), {red, Color32(0, 128, 0, 255), blue, grey}},
      {"half alpha",
       0.0f,
       false,
       Color(1.0f, 1.0f, 1.0f, 0.5f),
       {Color32(192, 64, 64, 255), Color32(64, 192, 64, 255), Color32(64, 64, 192, 255), grey}},
  };
  auto object = SceneObject::Create("sprite");
  auto renderer = object->AddComponent<SpriteRenderer>();
  renderer->SetSprite(Quadrants());
  object->GetTransform().SetLocalScale({4.0f, 4.0f, 1.0f});
  SoftwareRenderer::Options options;
  options.background = Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object->GetTransform().SetLocalRotation(Quat::Euler(Vector3(0.0f, 0.0f, c.angle)));
    renderer->SetFlipX(c.flipX);
    renderer->SetColor(c.tint);
    // The 4x4-unit sprite fills an 8x8 image exactly.
    auto image = SoftwareRenderer::Render(Rect(-2, -2, 4, 4), 8, 8, options);
    const int at[4][2] = {{1, 1}, {6, 1}, {1, 6}, {6, 6}};
    for (int q = 0; q < 4; ++q) {
      const Color32 got = image->GetPixel32(at[q][0], at[q][1]);
      const Color32 want = c.quadrants[static_cast<std::size_t>(q)];
      EXPECT_NEAR(got.r, want.r, 1) << "quadrant " << q;
      EXPECT_NEAR(got.g, want.g, 1) << "quadrant " << q;
      EXPECT_NEAR(got.b, want.b, 1) << "quadrant " << q;
    }
  }
}

TEST_F(RenderDrawTest, PlainAndTranslucentUIImagesFillTheirRect) {
  DeviceFacts facts = Application::Device();
  facts.screenWidth = 8;
  facts.screenHeight = 8;
  Application::SetDevice(facts);
  auto canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  auto make = [&](Vector2 position, Vector2 size, Color color) {
    auto object = SceneObject::CreateUI("Image", &canvas->GetTransform());
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    object->AddComponent<Image>()->color = color;
  };
  make({2, 4}, {4, 8}, Color(1, 0, 0, 1));      // left half red
  make({4, 2}, {8, 4}, Color(0, 0, 1, 0.25f));  // lower half a quarter blue over it
  auto image = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 8, 8);
  EXPECT_EQ(image->GetPixel32(1, 6), Color32(255, 0, 0, 255));
  EXPECT_EQ(image->GetPixel32(6, 6), Color32(0, 0, 0, 255));
  EXPECT_EQ(image->GetPixel32(1, 1), Color32(191, 0, 64, 255));
  EXPECT_EQ(image->GetPixel32(6, 1), Color32(0, 0, 64, 255));
  EXPECT_EQ(image->GetPixel32(4, 3), Color32(0, 0, 64, 255));   // first column past the red
  EXPECT_EQ(image->GetPixel32(3, 4), Color32(255, 0, 0, 255));  // last row and column of the red
}

}  // namespace
