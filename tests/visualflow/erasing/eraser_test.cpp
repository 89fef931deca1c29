/*
 * An eraser paints a brush into a render target that is never cleared between frames, and these
 * tests read the pixels back to see what stays. Init creates the target and hands it to the
 * drawing camera, the overlay image and the mask material. Clear swaps in an empty one and must
 * update the same users. PaintAt moves the brush and renders one frame, and Painted looks up a
 * world point in the current target. The rest covers the release of old targets, the mask quad's
 * size and the step that wipes the overlay.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/erasing/eraser.hpp"

namespace {

using Engine::Ref;
using VisualFlow::Erasing::ClearEraseBrush;
using VisualFlow::Erasing::Eraser;

// A 200 x 100 screen; the drawing camera (orthographic size 5) sees 20 x 10 world units, so the
// overlay has 10 pixels per unit with the world origin at pixel (100, 50). The brush is a white
// square one unit across.
class EraserTest : public TestSupport::VisualFlowTest {
 protected:
  // The screen size is set before the eraser is made, because Init sizes its target by it. Init
  // itself is left to the tests, as the mask test does without it.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Engine::DeviceFacts screen;
    screen.screenWidth = 200;
    screen.screenHeight = 100;
    Engine::Application::SetDevice(screen);

    auto root = Engine::SceneObject::Create("Overlay");
    eraser = root->AddComponent<Eraser>();
    auto cameraObject = Engine::SceneObject::Create("DrawingCamera", &root->GetTransform());
    cameraObject->GetTransform().SetPosition({0, 0, -10});
    eraser->drawingCamera = cameraObject->AddComponent<Engine::Camera>();
    // Without clearing, each frame is drawn over the one before, which is what lets separate brush
    // positions add up to a stroke.
    eraser->drawingCamera->SetClearFlags(Engine::CameraClearFlags::Nothing);
    eraser->drawingCamera->SetOrthographic(true);
    eraser->drawingCamera->SetOrthographicSize(5.0f);
    eraser->clearFlagsImageEffect = cameraObject->AddComponent<Kel::Effects::ClearFlagsImageEffect>();
    auto brush = Engine::SceneObject::Create("Brush", &root->GetTransform());
    auto white = Engine::Texture2D::Create(10, 10);
    white->Fill(Engine::Color32(255, 255, 255, 255));
    // 10 pixels at 10 pixels per unit make the sprite one unit wide, so a painted spot covers
    // about 10 x 10 overlay pixels.
    brush->AddComponent<Engine::SpriteRenderer>()->SetSprite(Engine::Sprite::Create(white, 10.0f));
    eraser->brushAreaRoot = brush;
    eraser->overlayImage = Engine::SceneObject::CreateUI("Image")->AddComponent<Engine::RawImage>();
    // The quad and the image stand outside the overlay's root, so destroying the root leaves them
    // in place.
    auto quad = Engine::SceneObject::Create("Quad");
    eraser->maskRenderer = quad->AddComponent<Engine::MeshRenderer>();
    eraser->maskRenderer->SetSharedMaterial(Engine::Material::Create("Sprites/Default"));
    eraser->quadTrans = quad->TransformRef();
  }
  void TearDown() override {
    // The device facts are shared by the whole program, so the small screen would otherwise carry
    // over into later tests.
    Engine::Application::SetDevice(Engine::DeviceFacts{});
    VisualFlowTest::TearDown();
  }

  // Paints the brush at a world point: one frame of the drawing camera.
  void PaintAt(float x, float y) {
    eraser->SetBrushPosition({x, y, 0});
    // Moving the brush paints nothing until the camera renders. A failed ASSERT leaves only this
    // helper, and the calling test carries on.
    ASSERT_TRUE(Engine::SoftwareRenderer::RenderCamera(*eraser->drawingCamera));
  }
  // The target is looked up at each call, so after a Clear this reads the new one. World (-5, 0)
  // maps to pixel (50, 50). Points must stay within the view, with x below 10 and y below 5, or
  // the pixel falls outside the buffer.
  bool Painted(float x, float y) {
    const auto& pixels = eraser->Target()->ColorBuffer();
    return pixels.GetPixel32(static_cast<int>(100 + 10 * x), static_cast<int>(50 + 10 * y)).r > 200;
  }

  Ref<Eraser> eraser;
};

TEST_F(EraserTest, TheOverlayKeepsWhatTheBrushPassedOverUntilCleared) {
  eraser->Init();
  // Holding the first target here keeps it reachable after Clear has replaced it, so its release
  // can be checked.
  const auto first = eraser->Target();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 200);
  EXPECT_EQ(first->Height(), 100);
  EXPECT_EQ(first->Depth(), 24);
  EXPECT_EQ(eraser->drawingCamera->TargetRenderTexture(), first);
  EXPECT_EQ(eraser->overlayImage->texture, first);
  EXPECT_EQ(eraser->maskRenderer->SharedMaterial()->MainTexture(), first);
  EXPECT_TRUE(eraser->brushTrans.SameTarget(eraser->brushAreaRoot->TransformRef()));

  eraser->SetBrushSize(2.0f);
  EXPECT_EQ(eraser->brushTrans->LocalScale(), Engine::Vector3(2.0f));
  // Back to one unit before painting, so the spots at x = -5 and x = 5 stay well clear of the
  // unpainted check at the origin.
  eraser->SetBrushSize(1.0f);
  PaintAt(-5, 0);
  PaintAt(5, 0);
  EXPECT_TRUE(Painted(-5, 0)) << "the earlier frame stays";
  EXPECT_TRUE(Painted(5, 0));
  EXPECT_FALSE(Painted(0, 0));

  // Twice in a row: an empty overlay and a working camera.
  eraser->Clear();
  eraser->Clear();
  EXPECT_FALSE(first->IsCreated()) << "the old target is released";
  EXPECT_TRUE(eraser->drawingCamera->Enabled());
  // Clear replaces the target and does not wipe it in place, so whoever keeps the old one must be
  // given the new one. The image and the material are checked for that next.
  EXPECT_NE(eraser->Target(), first);
  EXPECT_EQ(eraser->overlayImage->texture, eraser->Target());
  EXPECT_EQ(eraser->maskRenderer->SharedMaterial()->MainTexture(), eraser->Target());
  // The effect's stored frame has its own depth of 16, unlike the overlay target's 24.
  EXPECT_EQ(eraser->clearFlagsImageEffect->PreviousFrame()->Depth(), 16);
  EXPECT_FALSE(Painted(-5, 0));
  PaintAt(0, 0);
  // Painting works again after the swap, so the camera must be drawing into the new target. The
  // old spot at x = 5 has not come back.
  EXPECT_TRUE(Painted(0, 0));
  EXPECT_FALSE(Painted(5, 0));

  eraser->SetActiveBrush(false);
  EXPECT_FALSE(eraser->brushAreaRoot->ActiveSelf());
}

TEST_F(EraserTest, EveryTargetIsReleasedWhenReplacedOrWhenTheOverlayGoes) {
  eraser->Init();
  const auto first = eraser->Target();
  // No frame is rendered in this test, so the buffer is created by hand. Otherwise IsCreated could
  // be false without any release.
  first->CreateBuffer();
  eraser->Init();
  EXPECT_FALSE(first->IsCreated());
  const auto last = eraser->Target();
  last->CreateBuffer();
  // Destroying the root takes the eraser with it, and the eraser has to release its last target
  // then, as no later Init or Clear will.
  Engine::Object::DestroyImmediate(eraser->SceneObjectRef());
  EXPECT_FALSE(last->IsCreated());
}

TEST_F(EraserTest, TheMaskQuadCoversTheDrawingCamerasView) {
  auto mainObject = Engine::SceneObject::Create("Main");
  auto main = mainObject->AddComponent<Engine::Camera>();
  main->SetOrthographic(true);
  main->SetOrthographicSize(5.0f);
  // A viewport narrower than the screen shows both that the rectangle is copied and that it does
  // not affect the mask's width.
  main->SetRect({0.1f, 0.0f, 0.8f, 1.0f});
  mainObject->GetTransform().SetPosition({3, 4, -10});
  eraser->CopyCamera(*main);
  EXPECT_TRUE(eraser->drawingCamera->Orthographic());
  EXPECT_FLOAT_EQ(eraser->drawingCamera->Rect().x, 0.1f);
  EXPECT_EQ(eraser->drawingCamera->GetTransform().Position(), Engine::Vector3(3, 4, -10));
  eraser->ScaleMask();
  // The height is twice the orthographic size, 2 * 5 = 10, and the width is that times the
  // screen's 200 / 100, giving 20. The 0.8 viewport does not reduce it to 16.
  EXPECT_EQ(eraser->quadTrans->LocalScale(), Engine::Vector3(20, 10, 0));
}

TEST_F(EraserTest, ClearEraseBrushWipesTheOverlayOrDoesNothingWithoutOne) {
  eraser->Init();
  PaintAt(0, 0);
  auto step = Engine::SceneObject::Create("Clear")->AddComponent<ClearEraseBrush>();
  // No frame is stepped, so the step has to finish within Execute itself, with or without an
  // eraser assigned.
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "without an overlay";
  EXPECT_TRUE(Painted(0, 0));
  step->eraser = eraser;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(Painted(0, 0));
}

}  // namespace
