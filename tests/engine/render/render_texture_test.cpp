/*
 * Draws cameras into off-screen textures on the CPU and checks the pixels, then checks the assets
 * such drawing relies on. A test builds a solid-colour sprite and a fixed orthographic camera,
 * calls SoftwareRenderer::RenderCamera, and reads the result from the target's colour buffer. The
 * remaining tests cover shader lookup, material loading, property blocks, sprite geometry and
 * pixel copies. Refused input shows up as a false, null or empty result, often together with a
 * captured log line that names the cause.
 */
#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class RenderTextureTest : public TestSupport::EngineTest {};

// The sprite uses 100 pixels per world unit, so 20 pixels make 0.2 units and 200 make 2. Pixel
// positions and vertex values expected further down depend on that ratio.
std::shared_ptr<Sprite> SolidSprite(Color32 color, int w, int h) {
  auto texture = Texture2D::Create(w, h);
  texture->Fill(color);
  return Sprite::Create(texture, 100.0f);
}

// A camera 2 units high looking at the origin, drawing into a 20x20 texture.
Ref<Camera> TextureCamera(const std::shared_ptr<RenderTexture>& target) {
  auto obj = SceneObject::Create("Drawing Camera");
  obj->GetTransform().SetPosition({0, 0, -10});
  auto cam = obj->AddComponent<Camera>();
  cam->SetOrthographic(true);
  // The orthographic size is half the view height: 1 gives 2 units over 20 pixels, or 10 pixels
  // per unit. World x maps to pixel column (x + 1) * 10.
  cam->SetOrthographicSize(1.0f);
  cam->SetBackgroundColor({0, 0, 1, 1});
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetTargetTexture(target);
  return cam;
}

TEST_F(RenderTextureTest, ReleasedTwiceIsHarmlessAndTheNextDrawGetsNewMemory) {
  auto rt = RenderTexture::Create(20, 20);
  auto cam = TextureCamera(rt);
  EXPECT_EQ(cam->TargetSize(), Vector2(20.0f, 20.0f));
  ASSERT_TRUE(SoftwareRenderer::RenderCamera(*cam));
  EXPECT_TRUE(rt->IsCreated());
  rt->Release();
  // No draw comes between the two calls, so the second one meets a texture that has already given
  // up its memory.
  rt->Release();
  EXPECT_FALSE(rt->IsCreated());
  // The camera still points at the released texture, and drawing alone brings its memory back.
  // Nothing here creates it explicitly.
  ASSERT_TRUE(SoftwareRenderer::RenderCamera(*cam));
  EXPECT_TRUE(rt->IsCreated());
  EXPECT_EQ(rt->ColorBuffer().GetPixel32(0, 0), Color32(0, 0, 255, 255));
}

TEST_F(RenderTextureTest, CameraDrawsIntoItsTargetAndKeepsEarlierFramesWithoutClearing) {
  auto rt = RenderTexture::Create(20, 20);
  auto cam = TextureCamera(rt);
  auto sprite = SceneObject::Create("dot")->AddComponent<SpriteRenderer>();
  sprite->SetSprite(SolidSprite(Color32(255, 0, 0, 255), 20, 20));  // 0.2 units: 2 pixels
  sprite->GetTransform().SetPosition({-0.5f, 0, 0});
  ASSERT_TRUE(SoftwareRenderer::RenderCamera(*cam));
  // The reference is held across the second draw below, so that draw has to write into the same
  // buffer object. A Release in between would break this assumption.
  const Texture2D& pixels = rt->ColorBuffer();
  // The sprite centre at x = -0.5 lands on (-0.5 + 1) * 10 = 5, and its 2 pixel width covers
  // columns 4 and 5. Column 15 is where the sprite moves later, so for now it shows the blue
  // background.
  EXPECT_EQ(pixels.GetPixel32(5, 10), Color32(255, 0, 0, 255));
  EXPECT_EQ(pixels.GetPixel32(15, 10), Color32(0, 0, 255, 255));

  // Without a clear, the second draw adds to what is there. Both the old and the new sprite
  // position must then be red.
  cam->SetClearFlags(CameraClearFlags::Nothing);
  sprite->GetTransform().SetPosition({0.5f, 0, 0});
  ASSERT_TRUE(SoftwareRenderer::RenderCamera(*cam));
  EXPECT_EQ(pixels.GetPixel32(5, 10), Color32(255, 0, 0, 255)) << "the earlier frame stays";
  EXPECT_EQ(pixels.GetPixel32(15, 10), Color32(255, 0, 0, 255));

  // A camera without a target gives the software renderer nowhere to draw, so the call reports
  // false and logs the reason instead of drawing.
  cam->SetTargetTexture(nullptr);
  EXPECT_FALSE(SoftwareRenderer::RenderCamera(*cam));
  EXPECT_TRUE(LogCapture().Contains("no target texture"));
}

TEST_F(RenderTextureTest, ShadersAreFoundByNameAndShared) {
  for (const char* name : {"Sprites/Default", "ScratchCard/Mask", "ScratchCard/Brush", "ScratchCard/MaskProgress",
                           "Hidden/ClearFlagsImageEffect"}) {
    auto shader = Shader::Find(name);
    ASSERT_TRUE(shader) << name;
    EXPECT_EQ(shader->Name(), name);
    // A second lookup must return the same shared pointer, not an equal copy, because the
    // comparison is between pointers.
    EXPECT_EQ(Shader::Find(name), shader);
    EXPECT_EQ(Material::Create(shader)->ShaderName(), name);
  }
  EXPECT_EQ(Shader::Find("Custom/Nothing"), nullptr);
  EXPECT_TRUE(LogCapture().Contains("no shader named 'Custom/Nothing'"));
  // Create also accepts a shader name, so the empty pointer is given its full type to select the
  // shader overload.
  EXPECT_EQ(Material::Create(std::shared_ptr<Shader>()), nullptr);
}

TEST_F(RenderTextureTest, MaterialsLoadByResourceNameAndBadFilesNameThemselves) {
  UseTempContentRoot();
  WriteContent(
      "Sprite-Outline.mat",
      R"({"shader": "Sprites/Outline", "floats": {"_OutlineSize": 2}, "colors": {"_OutlineColor": [1, 0, 0, 1]}})");
  WriteContent("Broken.mat", R"({"shader": "Nope/Nothing"})");
  // The colour has two numbers where four are needed, while the shader name is one that exists.
  // The colour is therefore the sole reason for refusal.
  WriteContent("Shapeless.mat", R"({"shader": "Sprites/Default", "colors": {"_Color": [1, 0]}})");
  // Resources are asked for without the .mat extension, but the error messages below do include
  // it.
  auto outline = Assets::Load<Material>("Sprite-Outline");
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->ShaderName(), "Sprites/Outline");
  EXPECT_FLOAT_EQ(outline->GetFloat("_OutlineSize"), 2.0f);
  EXPECT_EQ(outline->GetColor("_OutlineColor"), Color(1, 0, 0, 1));
  EXPECT_EQ(Assets::Load<Material>("Sprite-Outline"), outline) << "one shared resource";

  EXPECT_EQ(Assets::Load<Material>("Broken"), nullptr);
  EXPECT_TRUE(LogCapture().Contains("Broken.mat: unknown shader 'Nope/Nothing'"));
  EXPECT_EQ(Assets::Load<Material>("Shapeless"), nullptr);
  EXPECT_TRUE(LogCapture().Contains("Shapeless.mat: colour '_Color' must be [r, g, b, a]"));
}

TEST_F(RenderTextureTest, PropertyBlockOverridesOneRendererAndLeavesTheMaterialAlone) {
  auto shared = Material::Create("Sprites/Default");
  auto r = SceneObject::Create("r")->AddComponent<SpriteRenderer>();
  r->SetSharedMaterial(shared);
  MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  // A renderer that was given no block hands back an empty one, so callers can read, change and
  // set without a special case.
  EXPECT_TRUE(block.IsEmpty());
  block.SetFloat("_OutlineSize", 3.0f);
  block.SetColor("_OutlineColor", Color::white);
  r->SetPropertyBlock(block);

  MaterialPropertyBlock read;
  // This leftover value proves that reading replaces the whole block and does not merge into it.
  read.SetFloat("stale", 1.0f);
  r->GetPropertyBlock(read);
  EXPECT_FALSE(read.HasProperty("stale")) << "Get replaces what the block held";
  EXPECT_FLOAT_EQ(read.GetFloat("_OutlineSize"), 3.0f);
  EXPECT_EQ(read.GetColor("_OutlineColor"), Color::white);
  EXPECT_FALSE(shared->HasProperty("_OutlineSize"));
  // Setting an empty block is how an override is removed; afterwards the renderer counts as having
  // none.
  r->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(RenderTextureTest, SpriteGeometryIsAQuadUntilOverriddenInPixelSpace) {
  auto sprite = SolidSprite(Color32(255, 255, 255, 255), 200, 100);  // 2 x 1 units, centred pivot
  ASSERT_EQ(sprite->Vertices().size(), 4u);
  // Pixel corner (0, 0) becomes ((0 - 100) / 100, (0 - 50) / 100) = (-1, -0.5), measured from the
  // centred pivot.
  EXPECT_EQ(sprite->Vertices()[0], Vector2(-1.0f, -0.5f));
  EXPECT_EQ(sprite->Triangles().size(), 6u);

  // Override points are in texture pixels, not units. The third, (100, 100), is the middle of the
  // top edge and turns into (0, 0.5).
  const std::vector<Vector2> pixels = {{0, 0}, {200, 0}, {100, 100}};
  const std::vector<uint16_t> triangle = {0, 1, 2};
  ASSERT_TRUE(sprite->OverrideGeometry(pixels, triangle));
  ASSERT_EQ(sprite->Vertices().size(), 3u);
  EXPECT_EQ(sprite->Vertices()[2], Vector2(0.0f, 0.5f));

  // Three vertices allow indices 0 to 2, so 3 is one too far. In the next list, x = 201 lies just
  // past the 200 pixel width. The call with two indices fails because they do not form a whole
  // triangle.
  const std::vector<uint16_t> badIndex = {0, 1, 3};
  const std::vector<Vector2> outside = {{0, 0}, {201, 0}, {0, 1}};
  EXPECT_FALSE(sprite->OverrideGeometry(pixels, badIndex));
  EXPECT_FALSE(sprite->OverrideGeometry(outside, triangle));
  EXPECT_FALSE(sprite->OverrideGeometry(pixels, std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(sprite->Vertices().size(), 3u) << "a refused override leaves the mesh";

  // Four bone indices come first, then their four weights, so weight1 is the 0.25 that belongs to
  // bone 1.
  sprite->SetBoneWeights({BoneWeight{0, 1, 0, 0, 0.75f, 0.25f, 0, 0}});
  EXPECT_FLOAT_EQ(sprite->GetBoneWeights()[0].weight1, 0.25f);
}

TEST_F(RenderTextureTest, PixelBlocksCopyOutOfAReadableTextureOnly) {
  // The copy a sprite cut from an atlas needs: a block read into a texture of its own.
  auto atlas = Texture2D::Create(8, 8);
  atlas->SetPixel32(3, 2, Color32(255, 0, 0, 255));
  // The arguments are x, y, width and height. The block begins at the red pixel, which makes it
  // element 0 of 4 * 2 = 8.
  auto block = atlas->GetPixels(3, 2, 4, 2);
  ASSERT_EQ(block.size(), 8u);
  EXPECT_EQ(block[0], Color(1, 0, 0, 1));
  auto copy = Texture2D::Create(4, 2, TextureFormat::ARGB32, false);
  ASSERT_TRUE(copy->SetPixels(block));
  copy->Apply();
  EXPECT_EQ(copy->GetPixel32(0, 0), Color32(255, 0, 0, 255));
  EXPECT_FALSE(copy->HasMipChain());

  // Columns 6 to 9 would be needed, but the texture ends at column 7. The whole request is
  // refused, not trimmed to fit.
  EXPECT_TRUE(atlas->GetPixels(6, 0, 4, 1).empty());
  EXPECT_TRUE(LogCapture().Contains("the block leaves the texture"));
  // The second argument gives up readability, so from here even a one-pixel block inside the
  // bounds comes back empty.
  atlas->Apply(false, true);
  EXPECT_TRUE(atlas->GetPixels(0, 0, 1, 1).empty());
  EXPECT_TRUE(LogCapture().Contains("not readable"));
}

}  // namespace
