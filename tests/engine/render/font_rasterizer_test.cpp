/*
 * Checks text drawing from single glyphs up to whole rendered frames. Most tests put a label on a
 * canvas covering a 200 x 100 screen, render it in software and measure the box of pixels that
 * differ from the black background. That keeps the expectations loose enough for whichever system
 * font is found, and these tests skip when there is none. The font search paths are shared state,
 * so the fixture resets them before and after each test; the last test points them at unusable
 * files to check the failure path.
 */
#include "engine/render/font_rasterizer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class FontRasterizerTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Fonts::SetSearchPaths({});
    DeviceFacts facts = Application::Device();
    facts.screenWidth = 200;
    facts.screenHeight = 100;
    Application::SetDevice(facts);
  }
  // The search paths are set through a static call and do not go away with the fixture, so the
  // paths of the missing-font test would otherwise reach later tests.
  void TearDown() override {
    Fonts::SetSearchPaths({});
    EngineTest::TearDown();
  }
  // Returns null when no font is found. The skipping itself is left to the macro below.
  static FontFace* FontOrSkip() { return Fonts::Regular(); }

  // A text filling the screen-space canvas (200x100 screen pixels).
  Text& MakeText(const std::string& value, TextAnchor alignment = TextAnchor::UpperLeft) {
    // The canvas is made on first use and shared by later labels of the same test, so an earlier
    // label stays visible until it is switched off.
    if (!canvas_) {
      canvas_ = SceneObject::CreateUI("Canvas");
      canvas_->AddComponent<Canvas>();
    }
    auto object = SceneObject::CreateUI("Label", &canvas_->GetTransform());
    // The cast is unchecked and relies on CreateUI giving the object a RectTransform.
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    // Anchors at 0 and 1 with no extra size stretch the label over its whole parent.
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(1.0f));
    rect.SetSizeDelta(Vector2(0.0f));
    auto text = object->AddComponent<Text>();
    text->text = value;
    text->fontSize = 20;
    text->alignment = alignment;
    return *text;
  }
  // Bounding box of the pixels that are not the black background; false when there are none.
  static bool InkBox(const Texture2D& image, int& x0, int& y0, int& x1, int& y1) {
    // The box starts inside out, so the first ink pixel sets both corners. Without ink x1 stays -1
    // and the corners mean nothing, so callers check the result before using them.
    x0 = y0 = 1 << 30;
    x1 = y1 = -1;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.GetPixel32(x, y) != Color32(0, 0, 0, 255)) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    return x1 >= 0;
  }

 private:
  Ref<SceneObject> canvas_;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test run on.
#define SKIP_WITHOUT_FONT()                                                 \
  if (!FontOrSkip())                                                        \
  GTEST_SKIP() << "no system font installed (scripts/install-deps.sh adds " \
                  "fonts-dejavu-core)"

TEST_F(FontRasterizerTest, EachGlyphIsRasterisedOncePerSize) {
  SKIP_WITHOUT_FONT();
  FontFace& face = *Fonts::Regular();
  const Glyph& a = face.GetGlyph(U'A', 24);
  EXPECT_GT(a.width, 0);
  EXPECT_GT(a.advance, 0.0f);
  // An exact count needs a face that has rasterised nothing before this test.
  EXPECT_EQ(face.RasterizedCount(), 1u);
  // The same address shows that the cached glyph is returned. It also means that the reference
  // must stay valid across further calls.
  EXPECT_EQ(&face.GetGlyph(U'A', 24), &a);
  EXPECT_EQ(face.RasterizedCount(), 1u);
  EXPECT_GT(face.GetGlyph(U'A', 48).height, a.height);  // another size is another bitmap
  EXPECT_EQ(face.RasterizedCount(), 2u);
  EXPECT_EQ(face.GetGlyph(U' ', 24).coverage.size(), 0u);  // blank glyphs still advance
  EXPECT_GT(face.GetGlyph(U' ', 24).advance, 0.0f);

  // Frames of the same text rasterise nothing new after the first.
  MakeText("Kel kel KEL");
  // The space was rasterised above at size 24, but the label uses size 20, so it counts as new
  // again.
  const std::size_t before = face.RasterizedCount();
  SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  const std::size_t afterFirst = face.RasterizedCount();
  EXPECT_EQ(afterFirst - before, 7u);  // K, e, l, space, k, E and L at size 20
  SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  EXPECT_EQ(face.RasterizedCount(), afterFirst);
}

TEST_F(FontRasterizerTest, TextIsDrawnWhereItsAlignmentPutsIt) {
  SKIP_WITHOUT_FONT();
  struct Case {
    TextAnchor alignment;
    // A case with no flag set is expected in the centre instead, within 4 pixels of column 100.
    bool left, right, low, high;  // which halves of the screen the ink must stay in
  };
  const std::vector<Case> cases{
      {TextAnchor::UpperLeft, true, false, false, true},
      {TextAnchor::LowerRight, false, true, true, false},
      {TextAnchor::MiddleCenter, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Text& text = MakeText("Hi", c.alignment);
    text.color = Color(1, 0, 0, 1);
    auto image = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
    int x0, y0, x1, y1;
    ASSERT_TRUE(InkBox(*image, x0, y0, x1, y1));
    if (c.left) {
      EXPECT_LT(x1, 100);
    }
    if (c.right) {
      EXPECT_GE(x0, 100);
    }
    if (c.low) {
      EXPECT_LT(y1, 50);  // rows count from the bottom
    }
    if (c.high) {
      EXPECT_GE(y0, 50);
    }
    if (!c.left && !c.right) {
      EXPECT_NEAR((x0 + x1) / 2.0, 100.0, 4.0);
    }
    // The ink is the text's colour at full coverage somewhere.
    bool solid = false;
    for (int y = y0; y <= y1 && !solid; ++y)
      for (int x = x0; x <= x1 && !solid; ++x) solid = image->GetPixel32(x, y) == Color32(255, 0, 0, 255);
    EXPECT_TRUE(solid);
    // The next case adds its label to the same canvas, and this one's ink would widen its box.
    text.GetSceneObject().SetActive(false);
  }
}

TEST_F(FontRasterizerTest, WrapsLongLinesAndTruncatesWhatDoesNotFit) {
  SKIP_WITHOUT_FONT();
  Text& text = MakeText("one two three four five six seven eight nine ten eleven twelve");
  int x0, y0, x1, y1;
  auto wrapped = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  ASSERT_TRUE(InkBox(*wrapped, x0, y0, x1, y1));
  EXPECT_LT(x1, 200);
  const int wrappedHeight = y1 - y0;
  EXPECT_GT(wrappedHeight, 40);  // more than one line of 20 pixels

  text.verticalOverflow = VerticalWrapMode::Overflow;
  text.fontSize = 40;  // too many lines for 100 pixels: they run below the rect
  auto overflow = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  ASSERT_TRUE(InkBox(*overflow, x0, y0, x1, y1));
  // The text starts at the top and rows count from the bottom, so ink in row 0 means that it ran
  // past the lower edge.
  EXPECT_EQ(y0, 0);
  text.verticalOverflow = VerticalWrapMode::Truncate;
  auto truncated = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  ASSERT_TRUE(InkBox(*truncated, x0, y0, x1, y1));
  EXPECT_GT(y0, 0);  // only whole lines that fit

  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  text.fontSize = 20;
  auto oneLine = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  ASSERT_TRUE(InkBox(*oneLine, x0, y0, x1, y1));
  // The last 10 columns are left as slack, since a gap between letters or words may fall on the
  // edge.
  EXPECT_GT(x1, 190);  // one line running off the right edge, clipped by the image
  EXPECT_LT(y1 - y0, 30);
}

TEST_F(FontRasterizerTest, OddTextAndSizesDrawSafely) {
  SKIP_WITHOUT_FONT();
  Text& text = MakeText("");
  // The first string has bytes that are never valid UTF-8 and ends two bytes into a three-byte
  // character. The last one has no space at which to wrap.
  for (const std::string& value : {std::string("\xff\xfe broken \xe2\x82"), std::string("\n\n\n"),
                                   std::string("<b>bold</b> <color=#FF0000>red</color>"), std::string(5000, 'W')}) {
    text.text = value;
    for (int size : {0, -3, 1, 100000}) {
      text.fontSize = size;
      // The image is not examined: the test is that each odd text and size returns normally.
      SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
    }
  }
  EXPECT_LE(Fonts::Regular()->CachedCount(), FontFace::kMaxCachedGlyphs);
  // Tags are stripped before layout: nothing of "<color" is drawn, the same ink as plain text.
  text.fontSize = 20;
  text.text = "<b>ab</b>";
  auto tagged = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  text.text = "ab";
  auto plain = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  EXPECT_EQ(tagged->GetPixels32(), plain->GetPixels32());
}

TEST_F(FontRasterizerTest, AMissingFontIsOneLogLineAndNoText) {
  const auto garbage = DataFolder() / "garbage.ttf";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(garbage) << "not a font at all";
  Fonts::SetSearchPaths({DataFolder() / "missing.ttf", garbage});
  std::string error;
  EXPECT_EQ(FontFace::Load(garbage, error), nullptr);
  EXPECT_NE(error.find("garbage.ttf"), std::string::npos) << error;

  MakeText("Nothing to see");
  auto first = SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  SoftwareRenderer::Render(Rect(0, 0, 1, 1), 200, 100);
  int x0, y0, x1, y1;
  EXPECT_FALSE(InkBox(*first, x0, y0, x1, y1));
  // Two frames were drawn with one warning between them, so the failed search is not reported
  // again per frame. The direct Load above reports through its error string instead.
  EXPECT_EQ(LogCapture().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "missing.ttf"));
}

}  // namespace
