#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/material.hpp"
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
    Engine::DeviceFacts screen;
    screen.screenWidth = 4;
    screen.screenHeight = 4;
    Engine::Application::SetDevice(screen);
  }
  void TearDown() override {
    Engine::Application::SetDevice(Engine::DeviceFacts{});
    KelTest::TearDown();
  }

  static Ref<ClearFlagsImageEffect> Effect() {
    auto effect = Engine::SceneObject::Create("Camera")->AddComponent<ClearFlagsImageEffect>();
    StepFrames(1);  // Start
    return effect;
  }
  // One frame whose image is empty but for `mark` at (1, 1) when given.
  Color32 Frame(ClearFlagsImageEffect& effect, bool mark) {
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
  EXPECT_EQ(Frame(*effect, false), kRed) << "the previous frame shows through";
  EXPECT_EQ(ClearFlagsImageEffect::material()->GetTexture("_PrevFrame"), effect->PreviousFrame());
  effect->ResetTexture();
  EXPECT_EQ(Frame(*effect, false), kClear);

  effect->_maxTransparency = 0.0f;
  Frame(*effect, true);
  EXPECT_EQ(Frame(*effect, false), kClear) << "no weight, no trail";
}

TEST_F(ClearFlagsImageEffectTest, TheShaderGetsTheTransparencyClamped) {
  const struct { float set, seen; } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
  auto effect = Effect();
  for (const auto& c : cases) {
    effect->_maxTransparency = c.set;
    Frame(*effect, false);
    EXPECT_FLOAT_EQ(ClearFlagsImageEffect::material()->GetFloat("_MaxTransparency"), c.seen) << c.set;
  }
}

TEST_F(ClearFlagsImageEffectTest, DisablingOneInstanceLeavesTheOthersMaterial) {
  auto a = Effect();
  auto b = Effect();
  Frame(*a, false);
  Frame(*b, false);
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
  EXPECT_EQ(Frame(*effect, false), kRed);
  effect->ResetTexture();
  EXPECT_EQ(effect->PreviousFrame()->Width(), 8);
}

}  // namespace
