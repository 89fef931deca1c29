/*
 * Draws skeletons with the software renderer and reads single pixels back, then checks that a
 * template can set up both animation components. For the drawing test, SetUp writes PNG files and
 * a skeleton into the content root; the asset system loads them, the component poses the bones,
 * and the renderer maps a world rectangle onto a small image. Frames must be stepped before
 * rendering for an animation to show. The template test goes from JSON text through a parsed
 * template to a live object and reads the settings back from its components.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/legacy_animation.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/engine/animation/skeleton_fixture.hpp"

namespace {

using namespace Engine;
using AnimationTests::SkeletonTest;

// Two 1x1-unit squares: red on the root, blue on an arm two units to the right.
constexpr const char* kBlocks = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 2}],
  "slots": [{"name": "a", "bone": "root", "attachment": "red"}, {"name": "b", "bone": "arm", "attachment": "blue"}],
  "skins": [{"name": "default", "attachments": {"a": {"red": {"sprite": "art/red"}},
                                                "b": {"blue": {"sprite": "art/blue", "rotation": 45}}}}],
  "animations": [{"name": "lift", "duration": 1, "bones": {"arm": [{"time": 0, "y": 0}, {"time": 1, "y": 1}]}}]
})";

class SkeletonRenderTest : public SkeletonTest {
 protected:
  // The base SetUp has to run first: it makes the temporary content root that the files below are
  // written to. It also writes the hero file, which the template test uses.
  void SetUp() override {
    SkeletonTest::SetUp();
    WritePng("art/red.png", Color32(255, 0, 0, 255));
    WritePng("art/blue.png", Color32(0, 0, 255, 255));
    WriteContent("chars/blocks.json", kBlocks);
  }
  // Encodes a real PNG so that the sprite comes in through the normal content loader. The string
  // is built from an iterator range because PNG data contains zero bytes, at which a C-string
  // constructor would stop.
  void WritePng(const std::string& path, Color32 colour) {
    auto texture = Texture2D::Create(100, 100);  // one unit at the loader's 100 pixels per unit
    texture->Fill(colour);
    const auto png = texture->EncodeToPNG();
    WriteContent(path, std::string(png.begin(), png.end()));
  }
};

TEST_F(SkeletonRenderTest, EachSlotsSpriteIsDrawnAtItsBone) {
  auto object = SceneObject::Create("blocks");
  auto blocks = object->AddComponent<SkeletonAnimation>();
  blocks->SetSkeletonDataAsset(Assets::Load<SkeletonDataAsset>("chars/blocks"));
  ASSERT_TRUE(blocks->IsValid());
  // World (-1, -1)..(4, 2) onto 50 x 30 pixels: 10 pixels per unit.
  const Rect world(-1, -1, 5, 3);
  // A world point lands on pixel ((x + 1) * 10, (y + 1) * 10), so (0, 0) is read at (10, 10) and
  // (2, 0) at (30, 10). Rows count upwards with y.
  auto image = SoftwareRenderer::Render(world, 50, 30);
  EXPECT_EQ(image->GetPixel32(10, 10), Color32(255, 0, 0, 255));  // the root, world (0, 0)
  EXPECT_EQ(image->GetPixel32(30, 10), Color32(0, 0, 255, 255));  // the arm, world (2, 0)
  // World (1, 0) is the gap: the red square ends at 0.5 and the turned blue one begins near 1.29.
  // It shows the background, opaque black.
  EXPECT_EQ(image->GetPixel32(20, 10), Color32(0, 0, 0, 255));
  // This pixel is about 0.6 above the arm. An upright square reaches only 0.5, while one turned by
  // 45 degrees reaches about 0.71.
  EXPECT_EQ(image->GetPixel32(30, 16), Color32(0, 0, 255, 255));  // the blue square is turned 45 degrees

  // Animated and moved: the arm is lifted one unit, the whole skeleton moved one unit right.
  blocks->GetAnimationState()->SetAnimation(0, "lift", false);
  // 16 frames of 0.0625 make 1 second, the full length of "lift", so the arm stands at y 1.
  StepFrames(16, kDt);
  object->GetTransform().SetPosition({1, 0, 0});
  image = SoftwareRenderer::Render(world, 50, 30);
  EXPECT_EQ(image->GetPixel32(20, 10), Color32(255, 0, 0, 255));
  EXPECT_EQ(image->GetPixel32(40, 20), Color32(0, 0, 255, 255));
  // The arm is now at world (3, 1) and its square reaches down only to about 0.29, so its unlifted
  // place at (3, 0) must be empty.
  EXPECT_EQ(image->GetPixel32(40, 10), Color32(0, 0, 0, 255));
  const Bounds bounds = blocks->GetBounds();
  // The red square is one unit wide around x 1, so the left edge is 0.5.
  EXPECT_NEAR(bounds.Min().x, 0.5f, 1e-4f);

  // Transparent skeleton colour, or a disabled component: nothing drawn.
  blocks->GetSkeleton()->SetColor(Color(1, 1, 1, 0));
  EXPECT_EQ(SoftwareRenderer::Render(world, 50, 30)->GetPixel32(20, 10), Color32(0, 0, 0, 255));
  // The colour is restored before the component is disabled; otherwise the second black pixel
  // could still come from the transparent colour.
  blocks->GetSkeleton()->SetColor(Color::white);
  blocks->SetEnabled(false);
  EXPECT_EQ(SoftwareRenderer::Render(world, 50, 30)->GetPixel32(20, 10), Color32(0, 0, 0, 255));
}

TEST_F(SkeletonRenderTest, TemplatesHoldBothAnimationComponents) {
  const auto json = nlohmann::json::parse(R"({"name": "Hero", "components": [
      {"type": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "chars/hero", "initialSkinName": "a",
                                                      "timeScale": 2, "sortingOrder": 3}},
      {"type": "Engine.LegacyAnimation", "fields": {"clips": [{"name": "open", "length": 0.5, "wrapMode": "Loop",
                                                               "legacy": true}]}}]})");
  std::string error;
  auto t = Template::Parse(json, "hero_template.json", error);
  ASSERT_TRUE(t) << error;
  auto hero = Instantiate(*t);
  ASSERT_TRUE(hero);
  auto skeleton = hero->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(skeleton && skeleton->IsValid());
  EXPECT_EQ(skeleton->GetSkeleton()->GetSkin()->Name(), "a");
  EXPECT_FLOAT_EQ(skeleton->TimeScale(), 2.0f);
  EXPECT_EQ(skeleton->SortingOrder(), 3);
  EXPECT_EQ(hero->GetComponent<Renderer>(), skeleton);  // what "the renderer of the object" finds
  auto legacy = hero->GetComponent<LegacyAnimation>();
  ASSERT_TRUE(legacy);
  // Nothing sets a wrap mode on the state, so the Loop seen here has to come from the clip in the
  // template.
  EXPECT_EQ(legacy->GetState("open")->EffectiveWrapMode(), WrapMode::Loop);

  // An unknown initial skin is logged and leaves the default.
  const auto bad = nlohmann::json::parse(R"({"name": "Odd", "components": [
      {"type": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "chars/hero", "initialSkinName": "zz"}}]})");
  auto odd = Instantiate(*Template::Parse(bad, "odd.json", error));
  // No skin set means that attachments come from the default skin alone.
  EXPECT_FALSE(odd->GetComponent<SkeletonAnimation>()->GetSkeleton()->GetSkin());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "skin not found: zz"));
}

}  // namespace
