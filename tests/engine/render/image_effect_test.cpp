/*
 * Checks the chain of image effects that runs on a camera's finished picture. The fixture sets up
 * a small scene, a red sprite at the left edge of a blue view, and effects whose step is a
 * function given by the test. The same scene is drawn along two paths, the screen render and the
 * camera's render into a target texture, and both must give the same pixels. Further tests call
 * the chain directly to look at texture reuse, or let an effect throw or change the camera in the
 * middle of a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// An image effect whose step is given by the test.
class StepEffect : public Component, public ImageEffect {
 public:
  // Must be set before a frame is drawn, since calling an empty std::function throws. AddEffect
  // sets it right after adding the component.
  std::function<void(RenderTexture&, RenderTexture&)> step;
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override { step(source, destination); }
  bool WantsFrameSteps() const override { return false; }
};

// destination = source moved one pixel right (column 0 cleared).
void ShiftRight(RenderTexture& source, RenderTexture& destination) {
  const Texture2D& in = source.ColorBuffer();
  Texture2D& out = destination.ColorBuffer();
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixel32(x, y, x == 0 ? Color32{} : in.GetPixel32(x - 1, y));
}

// destination = source with (0, 0) painted green.
void PaintCorner(RenderTexture& source, RenderTexture& destination) {
  destination.ColorBuffer().SetPixels32(source.ColorBuffer().GetPixels32());
  destination.ColorBuffer().SetPixel32(0, 0, kGreen);
}

class ImageEffectTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    // A red sprite 0.2 units wide at the left edge of a 2 x 2 unit view (20 x 20 pixels).
    auto texture = Texture2D::Create(20, 20);
    texture->Fill(kRed);
    auto sprite = SceneObject::Create("dot")->AddComponent<SpriteRenderer>();
    // 20 pixels at 100 per unit make 0.2 units. The view has 10 pixels per unit, so the sprite
    // covers x from -1 to -0.8, which is columns 0 and 1, and rows 9 and 10.
    sprite->SetSprite(Sprite::Create(texture, 100.0f));
    sprite->GetTransform().SetPosition({-0.9f, 0, 0});
    auto obj = SceneObject::Create("Main Camera");
    obj->SetTag("MainCamera");
    obj->GetTransform().SetPosition({0, 0, -10});
    camera = obj->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // Size 1 means a view 2 units high, and a square target makes it 2 wide: the same area as the
    // rect used in Screen().
    camera->SetOrthographicSize(1.0f);
    camera->SetBackgroundColor({0, 0, 1, 1});
    camera->SetClearFlags(CameraClearFlags::SolidColor);
  }
  // Effects run in the order in which they are added here.
  Ref<StepEffect> AddEffect(std::function<void(RenderTexture&, RenderTexture&)> step) {
    auto effect = camera->GetSceneObject().AddComponent<StepEffect>();
    effect->step = std::move(step);
    return effect;
  }
  static std::shared_ptr<Texture2D> Screen() {
    SoftwareRenderer::Options options;
    // Matches the camera's background colour, so that images from the two paths can be compared
    // pixel by pixel.
    options.background = Color(0, 0, 1, 1);
    return SoftwareRenderer::Render(Rect(-1, -1, 2, 2), 20, 20, options);
  }
  // The camera's own render into a 20 x 20 target.
  std::shared_ptr<Texture2D> CameraImage() {
    auto target = RenderTexture::Create(20, 20);
    camera->SetTargetTexture(target);
    // An ASSERT would not compile here, because it returns without a value from a function that
    // must return one.
    EXPECT_TRUE(SoftwareRenderer::RenderCamera(*camera));
    auto copy = Texture2D::Create(20, 20);
    // Copies the pixels out, so the result does not change when a target is drawn again. The
    // camera keeps its target after the call.
    copy->SetPixels32(target->ColorBuffer().GetPixels32());
    return copy;
  }

  Ref<Camera> camera;
};

TEST_F(ImageEffectTest, WithoutAnEnabledEffectBothPathsDrawTheSamePixelsAsThePlainDraw) {
  auto plain = Texture2D::Create(20, 20);
  plain->Fill(kBlue);
  SoftwareRenderer::RenderInto(*plain, Rect(-1, -1, 2, 2), SoftwareRenderer::Options{});
  // Makes sure the sprite is visible, as the comparisons below would also pass on images that are
  // blue throughout.
  ASSERT_EQ(plain->GetPixel32(1, 10), kRed);

  int runs = 0;
  auto disabled = AddEffect([&](RenderTexture&, RenderTexture&) { ++runs; });
  disabled->SetEnabled(false);
  for (const auto& image : {Screen(), CameraImage()}) EXPECT_EQ(image->GetPixels32(), plain->GetPixels32());
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(SoftwareRenderer::RunImageEffects(camera->GetSceneObject(), *plain)) << "nothing made";
}

TEST_F(ImageEffectTest, EffectsChainInComponentOrderOnBothPaths) {
  // Painting then shifting moves the green corner to (1, 0); shifting then painting keeps it at (0, 0).
  struct Case {
    const char* name;
    void (*first)(RenderTexture&, RenderTexture&);
    void (*second)(RenderTexture&, RenderTexture&);
    Color32 at0, at1;
  };
  // Shifting clears column 0 and moves the old (0, 0) to (1, 0). Painted first, that pixel is
  // green; painted afterwards, (1, 0) holds the blue background and (0, 0) is green.
  for (const Case& c : {Case{"paint, shift", PaintCorner, ShiftRight, Color32{}, kGreen},
                        Case{"shift, paint", ShiftRight, PaintCorner, kGreen, kBlue}}) {
    auto first = AddEffect(c.first);
    auto second = AddEffect(c.second);
    for (const auto& image : {Screen(), CameraImage()}) {
      EXPECT_EQ(image->GetPixel32(0, 0), c.at0) << c.name;
      EXPECT_EQ(image->GetPixel32(1, 0), c.at1) << c.name;
      // Columns 0 and 1 were red, so after one shift columns 1 and 2 are, and column 3 is
      // background in either order.
      EXPECT_EQ(image->GetPixel32(1, 10), kRed) << c.name << ": the sprite shifted";
      EXPECT_EQ(image->GetPixel32(2, 10), kRed) << c.name;
      EXPECT_EQ(image->GetPixel32(3, 10), kBlue) << c.name;
    }
    // Both effects must be gone before the next case, or its chain would run four steps.
    Object::DestroyImmediate(first);
    Object::DestroyImmediate(second);
  }
}

TEST_F(ImageEffectTest, TheChainsTexturesAreKeptAndTheFirstDestinationStartsClearEachFrame) {
  int frame = 0;
  AddEffect([&](RenderTexture&, RenderTexture& destination) {
    // From the second frame on the effect writes nothing, so its destination shows what the chain
    // handed over.
    if (frame == 0) destination.ColorBuffer().SetPixel32(0, 0, kGreen);
  });
  auto plain = Texture2D::Create(20, 20);
  plain->Fill(kBlue);
  const auto first = SoftwareRenderer::RunImageEffects(camera->GetSceneObject(), *plain);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ColorBuffer().GetPixel32(0, 0), kGreen);
  ++frame;
  const auto second = SoftwareRenderer::RunImageEffects(camera->GetSceneObject(), *plain);
  // The first result is still held, so a new texture could not happen to get the same address.
  EXPECT_EQ(second.get(), first.get()) << "the same texture, not a new one";
  EXPECT_EQ(second->ColorBuffer().GetPixel32(0, 0), Color32{}) << "last frame's pixel left behind";
  // Another frame size makes textures of that size.
  auto small = Texture2D::Create(4, 4);
  EXPECT_EQ(SoftwareRenderer::RunImageEffects(camera->GetSceneObject(), *small)->Width(), 4);
}

TEST_F(ImageEffectTest, AThrowingEffectIsLoggedAndTheNextOneTakesItsSource) {
  AddEffect([](RenderTexture&, RenderTexture& destination) {
    destination.ColorBuffer().Fill(kGreen);  // half-done work is not kept
    throw std::runtime_error("shader gone");
  });
  AddEffect(ShiftRight);
  auto image = Screen();
  EXPECT_EQ(image->GetPixel32(0, 10), Color32{});
  // The shift read the untouched frame. Had the green fill been passed on, this pixel would be
  // green.
  EXPECT_EQ(image->GetPixel32(1, 10), kRed);
  EXPECT_EQ(image->GetPixel32(3, 10), kBlue);
  EXPECT_TRUE(LogCapture().Contains("image effect on 'Main Camera' failed"));
  EXPECT_TRUE(LogCapture().Contains("shader gone"));
}

TEST_F(ImageEffectTest, AnEffectThatDropsTheCameraTargetAndDisablesTheNextLeavesTheFrameSound) {
  auto target = RenderTexture::Create(20, 20);
  camera->SetTargetTexture(target);
  // Declared ahead of the first effect, which captures it by reference, and filled in once the
  // second effect exists. The order of adding must stay, because the first has to run before the
  // one it disables.
  Ref<StepEffect> second;
  AddEffect([&](RenderTexture& source, RenderTexture& destination) {
    camera->SetTargetTexture(nullptr);
    // The local pointer keeps the target alive after the camera has let go of it in the middle of
    // the frame.
    target->Release();
    second->SetEnabled(false);
    PaintCorner(source, destination);
  });
  second = AddEffect(ShiftRight);
  ASSERT_TRUE(SoftwareRenderer::RenderCamera(*camera));
  EXPECT_EQ(target->ColorBuffer().GetPixel32(0, 0), kGreen) << "the held target gets the frame";
  // Had the shift still run, it would have cleared this column and moved the green corner to (1,
  // 0).
  EXPECT_EQ(target->ColorBuffer().GetPixel32(0, 10), kRed) << "the disabled effect did not run";
}

}  // namespace
