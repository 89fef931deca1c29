#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace Engine;
using TestSupport::FingerScript;

// The main camera of the scene helpers puts 192 screen pixels in a world unit with the origin at
// (540, 960). The card's sprite is 200 x 100 pixels at 100 per unit: 2 x 1 units, so its screen
// rectangle is x 348..732, y 864..1056, and a mask pixel is 1.92 screen pixels. The default brush
// at size 0.5 is a disc 32 mask pixels across.
class ScratchCardTest : public TestSupport::EngineTest {
 protected:
  static constexpr float kLeft = 348.0f, kRight = 732.0f, kMidY = 960.0f;
  // A stroke across the whole card covers a band 32 pixels high of 100: 32 %.
  static constexpr float kBandShare = 0.32f;

  void SetUp() override {
    EngineTest::SetUp();
    camera = TestSupport::CreateMainCamera();
    cardObject = SceneObject::Create("Card");
    surface = cardObject->AddComponent<SpriteRenderer>();
    texture = Texture2D::Create(200, 100);
    texture->Fill(Color32(0, 255, 0, 255));
    surface->SetSprite(Sprite::Create(texture, 100.0f));
    card = cardObject->AddComponent<ScratchCard>();
    progress = cardObject->AddComponent<EraseProgress>();
    auto material = Material::Create(Shader::Find("ScratchCard/Mask"));
    card->SetSurfaceMaterial(material);
    surface->SetSharedMaterial(material);
    card->SetBrushSize(0.5f);
    card->SetRenderType(ScratchCardRenderType::SpriteRenderer, camera);
    progress->SetProgressMaterial(Material::Create(Shader::Find("ScratchCard/MaskProgress")));
  }

  void Start(ScratchMode mode) {
    card->SetMode(mode);
    ASSERT_TRUE(card->Init());
    if (mode == ScratchMode::Restore) {
      card->Fill(false);
      progress->MarkFilled();
    } else {
      card->Clear(true);
    }
    StepFrames(1);
  }

  // A stroke from one screen x to another along the card's middle, in `frames` moves.
  void Rub(float fromX, float toX, int frames) {
    FingerScript fingers;
    fingers.Press(0, {fromX, kMidY}).Step().Drag(0, {toX, kMidY}, frames).Release(0).Step();
  }

  Ref<Camera> camera;
  Ref<SceneObject> cardObject;
  Ref<SpriteRenderer> surface;
  std::shared_ptr<Texture2D> texture;
  Ref<ScratchCard> card;
  Ref<EraseProgress> progress;
};

TEST_F(ScratchCardTest, RubbingAcrossTheCardCoversTheBrushBandSlowOrFast) {
  struct Case {
    const char* name;
    int frames;
  };
  for (const Case& c : {Case{"slow", 40}, Case{"one frame", 1}}) {
    SCOPED_TRACE(c.name);
    Start(ScratchMode::Erase);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f);
    Rub(kLeft, kRight, c.frames);
    EXPECT_NEAR(progress->GetProgress(), kBandShare, 0.012f);
    EXPECT_FLOAT_EQ(progress->GetProgress(), card->Mask().RubbedShare()) << "recomputed after the painted frame";
    // A fast finger leaves no gap: every pixel of the stroke's line is rubbed.
    int gaps = 0;
    for (int x = 0; x < 200; ++x) gaps += card->Mask().At(x, 50) < ScratchMask::kRubbed ? 1 : 0;
    EXPECT_EQ(gaps, 0);
  }
}

TEST_F(ScratchCardTest, RubbedPixelsDrawTransparentThroughTheSurfaceMaterial) {
  Start(ScratchMode::Erase);
  Rub(kLeft, kRight, 10);
  // The card fills this image: 200 x 100 pixels over its 2 x 1 units.
  auto image = SoftwareRenderer::Render(Rect(-1, -0.5f, 2, 1), 200, 100);
  EXPECT_EQ(image->GetPixel32(100, 50), Color32(0, 0, 0, 255)) << "rubbed: the black background shows";
  EXPECT_EQ(image->GetPixel32(100, 90), Color32(0, 255, 0, 255)) << "untouched: the surface shows";
}

TEST_F(ScratchCardTest, RestoreModeStartsFullyRubbedAndRubsBack) {
  Start(ScratchMode::Restore);
  EXPECT_FLOAT_EQ(progress->GetProgress(), 1.0f);
  EXPECT_EQ(card->Mask().At(100, 50), 255);
  Rub(kLeft, kRight, 20);
  EXPECT_NEAR(progress->GetProgress(), 1.0f - kBandShare, 0.012f);
  EXPECT_EQ(card->Mask().At(100, 50), 0);
  EXPECT_EQ(card->Mask().At(100, 95), 255);
}

TEST_F(ScratchCardTest, TransparentSourcePixelsDoNotCountWhenSourceSamplingIsOn) {
  // Left half of the sprite transparent: only the right half's 10,000 pixels count.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) texture->SetPixel32(x, y, Color32(0, 0, 0, 0));
  progress->SetSampleSourceTexture(true);
  progress->ProgressMaterial()->SetTexture("_SourceTex", texture);
  Start(ScratchMode::Erase);
  // Up to 80 mask pixels (the brush reaches 96): only transparent pixels are rubbed.
  Rub(kLeft, kLeft + 80 * 1.92f, 10);
  EXPECT_GT(card->Mask().At(50, 50), ScratchMask::kRubbed);
  EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f);
  Rub(kLeft + 100 * 1.92f, kRight, 10);
  EXPECT_EQ(card->Mask().CountedPixels(), 10000);
  EXPECT_NEAR(progress->GetProgress(), kBandShare, 0.012f) << "a band over half the width of half the pixels";

  progress->SetSampleSourceTexture(false);
  progress->UpdateProgress();
  EXPECT_EQ(card->Mask().CountedPixels(), 20000) << "without sampling every pixel counts";
  EXPECT_FLOAT_EQ(progress->GetProgress(), static_cast<float>(card->Mask().RubbedPixels()) / 20000.0f);
}

TEST_F(ScratchCardTest, SelectableAndOffsetSteerWherePaintGoes) {
  auto selectable = cardObject->AddComponent<TouchSelectable>();
  card->selectable = selectable;
  Start(ScratchMode::Erase);
  Rub(kLeft, kRight, 5);
  EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f) << "not selected: nothing painted";

  selectable->SetSelected(true);
  card->SetScratchOffset({0.0f, 40.0f});  // sprite pixels: the stroke runs along row 90
  Rub(kLeft, kRight, 5);
  EXPECT_EQ(card->Mask().At(100, 50), 0);
  EXPECT_GE(card->Mask().At(100, 90), ScratchMask::kRubbed);
}

TEST_F(ScratchCardTest, InitRecreatesTheMaskAndRaisesItsTexture) {
  std::vector<std::shared_ptr<RenderTexture>> raised;
  card->OnRenderTextureInitialized.Add([&](std::shared_ptr<RenderTexture> rt) { raised.push_back(rt); });
  Start(ScratchMode::Erase);
  Rub(kLeft, kRight, 5);
  ASSERT_TRUE(card->Init());
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_NE(raised[0], raised[1]);
  EXPECT_EQ(card->SurfaceMaterial()->GetTexture("_MaskTex"), raised[1]);
  EXPECT_EQ(raised[1]->Width(), 200);
  EXPECT_EQ(card->Mask().RubbedPixels(), 0);
  card->ResetRenderTexture();
  EXPECT_EQ(raised.size(), 3u);

  card->SetBrushSize(-1.0f);
  EXPECT_FLOAT_EQ(card->BrushSize(), 0.5f);
  EXPECT_TRUE(LogCapture().Contains("positive number"));
  surface->SetSprite(nullptr);
  EXPECT_FALSE(card->Init());
  EXPECT_TRUE(LogCapture().Contains("no sprite renderer with a sprite"));
}

TEST_F(ScratchCardTest, HandlersThatDestroyTheCardDuringItsEventsAreSurvived) {
  card->OnRenderTextureInitialized.Add([&](std::shared_ptr<RenderTexture>) { Object::DestroyImmediate(card); });
  EXPECT_FALSE(card->Init());
  EXPECT_FALSE(card);

  // The progress report destroys the whole object (card and reporter) in the middle of a stroke.
  auto other = SceneObject::Create("Other");
  auto otherSurface = other->AddComponent<SpriteRenderer>();
  otherSurface->SetSprite(Sprite::Create(texture, 100.0f));
  auto otherCard = other->AddComponent<ScratchCard>();
  auto otherProgress = other->AddComponent<EraseProgress>();
  int reports = 0;
  otherProgress->OnProgress.Add([&](float) {
    ++reports;
    Object::DestroyImmediate(other);
  });
  ASSERT_TRUE(otherCard->Init());
  Rub(kLeft, kRight, 5);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(otherCard);
  StepFrames(2);
}

}  // namespace
