/*
 * Checks a camera effect that keeps the previous frame in a stored texture and lets it show
 * through the next one, so marks stay or fade as a trail. Most tests feed it 4 x 4 images directly
 * through Frame; the last goes through the software renderer with a camera and a moving sprite.
 * _maxTransparency sets the weight of the old frame. Enabled instances share one material, but
 * each has a stored frame of its own, sized from the screen when it is made or reset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::Color32;
using Engine::Ref;
using Engine::RenderTexture;
using Kel::Effects::ClearFlagsImageEffect;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kClear{0, 0, 0, 0};

// A 4 x 4 screen; each frame's source is a fresh 4 x 4 image drawn into one destination.
class ClearFlagsImageEffectTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    // Must be in place before an effect is made, because the stored frame takes its size from the
    // screen.
    Engine::DeviceFacts screen;
    screen.screenWidth = 4;
    screen.screenHeight = 4;
    Engine::Application::SetDevice(screen);
  }
  // Device facts are global: without this, the 4 x 4 or 8 x 8 screen would carry over into later
  // tests.
  void TearDown() override {
    Engine::Application::SetDevice(Engine::DeviceFacts{});
    KelTest::TearDown();
  }

  // Steps a frame so that the stored texture already exists when a test first draws or looks at
  // it.
  static Ref<ClearFlagsImageEffect> Effect() {
    auto effect = Engine::SceneObject::Create("Camera")->AddComponent<ClearFlagsImageEffect>();
    StepFrames(1);  // Start
    return effect;
  }
  // One frame whose image is empty but for `mark` at (1, 1) when given.
  Color32 Frame(ClearFlagsImageEffect& effect, bool mark) {
    // A new source each time, so a red pixel in an unmarked frame cannot come from the source.
    auto source = RenderTexture::Create(4, 4);
    source->ColorBuffer().Fill(kClear);
    if (mark) source->ColorBuffer().SetPixel32(1, 1, kRed);
    effect.OnRenderImage(*source, *destination);
    return destination->ColorBuffer().GetPixel32(1, 1);
  }

  std::shared_ptr<RenderTexture> destination = RenderTexture::Create(4, 4);
};

TEST_F(ClearFlagsImageEffectTest, EarlierMarksStayUntilTheStoredFrameIsReset) {
  auto effect = Effect();
  ASSERT_TRUE(effect->PreviousFrame()) << "made before the first frame";
  EXPECT_EQ(effect->PreviousFrame()->Width(), 4);
  EXPECT_EQ(effect->PreviousFrame()->Depth(), 16);

  EXPECT_EQ(Frame(*effect, true), kRed);
  // No weight has been set here, so the default must carry the old pixel over undimmed: the result
  // is exactly red.
  EXPECT_EQ(Frame(*effect, false), kRed) << "the previous frame shows through";
  EXPECT_EQ(ClearFlagsImageEffect::material()->GetTexture("_PrevFrame"), effect->PreviousFrame());
  effect->ResetTexture();
  EXPECT_EQ(Frame(*effect, false), kClear);

  effect->_maxTransparency = 0.0f;
  Frame(*effect, true);
  EXPECT_EQ(Frame(*effect, false), kClear) << "no weight, no trail";
}

TEST_F(ClearFlagsImageEffectTest, TheShaderGetsTheTransparencyClamped) {
  // Values outside 0 to 1 are cut to the nearer end: 1.5 arrives as 1 and -0.2 as 0.
  const struct { float set, seen; } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
  auto effect = Effect();
  for (const auto& c : cases) {
    effect->_maxTransparency = c.set;
    // The field is plain data, so the material learns the new value only when a frame is drawn.
    Frame(*effect, false);
    EXPECT_FLOAT_EQ(ClearFlagsImageEffect::material()->GetFloat("_MaxTransparency"), c.seen) << c.set;
  }
}

TEST_F(ClearFlagsImageEffectTest, DisablingOneInstanceLeavesTheOthersMaterial) {
  auto a = Effect();
  auto b = Effect();
  Frame(*a, false);
  Frame(*b, false);
  // Held weakly so that the test does not keep the material alive itself; a shared pointer here
  // would stop it from ever expiring below.
  const std::weak_ptr<Engine::Material> shared = ClearFlagsImageEffect::material();
  ASSERT_FALSE(shared.expired());
  EXPECT_EQ(shared.lock()->ShaderName(), "Hidden/ClearFlagsImageEffect");

  a->SetEnabled(false);
  EXPECT_FALSE(shared.expired()) << "b still draws with it";
  EXPECT_EQ(ClearFlagsImageEffect::material(), shared.lock());
  EXPECT_FALSE(a->PreviousFrame()->IsCreated()) << "a's stored frame is released";

  b->SetEnabled(false);
  EXPECT_TRUE(shared.expired()) << "no holder left: made anew on next use";
  a->SetEnabled(true);
  // One drawn frame brings back both things given up on disabling: the shared material and the
  // contents of the stored frame.
  Frame(*a, false);
  EXPECT_TRUE(ClearFlagsImageEffect::material());
  EXPECT_TRUE(a->PreviousFrame()->IsCreated()) << "filled again by the next copy";
}

TEST_F(ClearFlagsImageEffectTest, AScreenSizeChangeWaitsForTheNextReset) {
  auto effect = Effect();
  Engine::DeviceFacts bigger;
  bigger.screenWidth = 8;
  bigger.screenHeight = 8;
  Engine::Application::SetDevice(bigger);
  Frame(*effect, true);
  EXPECT_EQ(effect->PreviousFrame()->Width(), 4) << "a size change waits for the next reset";
  // The earlier mark is still visible, so the new screen size did not throw the stored frame away.
  EXPECT_EQ(Frame(*effect, false), kRed);
  effect->ResetTexture();
  EXPECT_EQ(effect->PreviousFrame()->Width(), 8);
}

// Through the screen render the hosts use: the main camera carries the effect, the scene is drawn
// over a transparent background, and a one-pixel sprite moves one pixel right each frame.
TEST_F(ClearFlagsImageEffectTest, AMovingSpriteLeavesAFadingTrailOnTheScreen) {
  auto cameraObject = Engine::SceneObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Engine::Camera>();
  auto effect = cameraObject->AddComponent<ClearFlagsImageEffect>();
  effect->_maxTransparency = 0.5f;
  auto texture = Engine::Texture2D::Create(50, 50);
  texture->Fill(kRed);
  auto sprite = Engine::SceneObject::Create("dot")->AddComponent<Engine::SpriteRenderer>();
  sprite->SetSprite(Engine::Sprite::Create(texture, 100.0f));  // half a unit: one screen pixel
  Engine::SoftwareRenderer::Options transparent;
  transparent.background = Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);

  std::shared_ptr<Engine::Texture2D> screen;
  for (int column = 0; column < 3; ++column) {
    // The view is 2 units across 4 pixels, so a pixel is 0.5 units wide and column 0 has its
    // centre at -0.75. The dot therefore sits at -0.75, -0.25 and 0.25, which are columns 0, 1 and
    // 2, and y = -0.25 is the centre of row 1.
    sprite->GetTransform().SetPosition({-0.75f + 0.5f * static_cast<float>(column), -0.25f, 0.0f});
    StepFrames(1);
    // Rendered once per step, since each render adds one halving to the older marks; skipping one
    // would change the alphas expected below.
    screen = Engine::SoftwareRenderer::Render(Engine::Rect(-1, -1, 2, 2), 4, 4, transparent);
  }
  // Each frame the stored copy weighs half as much: opaque now, then about 1/2, then 1/4.
  const struct {
    int x;
    int alpha;
  } trail[] = {{2, 255}, {1, 128}, {0, 64}, {3, 0}};
  for (const auto& t : trail) {
    const Color32 pixel = screen->GetPixel32(t.x, 1);
    // Halving 255 gives 127.5 and then 63.75, so one step either way is allowed for rounding.
    // Column 3 was not reached and stays at 0.
    EXPECT_NEAR(pixel.a, t.alpha, 1) << "column " << t.x;
    // Only alpha fades, while red stays at full strength. A pixel with alpha 0 shows no colour, so
    // its red is not checked.
    if (t.alpha > 0) {
      EXPECT_EQ(pixel.r, 255) << "column " << t.x;
    }
  }

  effect->SetEnabled(false);
  // The dot has not moved since the last step, so it still fills column 2, while column 1 held
  // nothing but trail.
  screen = Engine::SoftwareRenderer::Render(Engine::Rect(-1, -1, 2, 2), 4, 4, transparent);
  EXPECT_EQ(screen->GetPixel32(1, 1), kClear) << "switched off, no trail";
  EXPECT_EQ(screen->GetPixel32(2, 1), kRed);
}

}  // namespace
