/*
 * Checks the data that renderers draw with: materials, sorting layers, sprites, lines, particle
 * systems and textures, and finally a picture made from them. Most tests set values on a component
 * and read back what it derives, such as bounds from size, pivot, scale and rotation. Refused
 * input is checked too, for its return value, its log line or the state it leaves alone. The
 * particle tests advance a simulated clock in steps of 0.1 seconds, so they don't depend on real
 * time. The last test draws overlapping sprites, then saves a screenshot and watches the file
 * operations it causes.
 */
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/io/file_system.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/sorting_layer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class RenderDataTest : public TestSupport::EngineTest {};

// The pivot is the centre, so the object's position is the middle of the square. Its side in units
// is pixels divided by ppu: 2 pixels at 1 per unit give 2 units.
std::shared_ptr<Sprite> SolidSprite(Color32 color, int w, int h, float ppu) {
  auto texture = Texture2D::Create(w, h);
  texture->Fill(color);
  return Sprite::Create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Vector2(0.5f), ppu);
}

TEST_F(RenderDataTest, MaterialInstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
  auto shared = Material::Create("Custom/Mask");
  shared->SetFloat("_Progress", 0.25f);
  auto a = SceneObject::Create("a")->AddComponent<SpriteRenderer>();
  auto b = SceneObject::Create("b")->AddComponent<SpriteRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // The first call copies the shared material and switches this renderer to the copy; later calls
  // return that same copy. Asking for it is therefore not a plain read.
  auto instance = a->GetMaterial();
  ASSERT_NE(instance, shared);
  EXPECT_EQ(a->GetMaterial(), instance);
  EXPECT_TRUE(instance->HasProperty("_Progress"));
  instance->SetFloat("_Progress", 0.9f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Progress"), 0.25f);
  EXPECT_EQ(b->SharedMaterial(), shared);
  EXPECT_EQ(a->SharedMaterial(), instance);  // the renderer now draws with its copy
  EXPECT_FALSE(shared->HasProperty("_Missing"));
  // A missing property reads as 0, so HasProperty is needed to tell it from one that was set to 0.
  EXPECT_FLOAT_EQ(shared->GetFloat("_Missing"), 0.0f);

  // Giving it a shared material again drops the private copy.
  a->SetSharedMaterial(shared);
  EXPECT_NE(a->GetMaterial(), instance);
}

TEST_F(RenderDataTest, SortingLayersByNameAndId) {
  EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
  int overlay = SortingLayer::NameToID("Overlay");
  EXPECT_NE(overlay, 0);
  EXPECT_EQ(SortingLayer::IDToName(overlay), "Overlay");
  // The value is the layer's place in the drawing order, 0 for Default, 1 for Overlay and then 2
  // for the added one. The id is only a handle, expected here to be other than 0 for Overlay.
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Overlay"), 1);
  int fx = SortingLayer::Add("Effects");
  // Adding a name that exists returns its id and makes no second layer, so Effects keeps place 2
  // below.
  EXPECT_EQ(SortingLayer::Add("Effects"), fx);
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(fx), 2);
  // An unknown name gives 0, the id of Default, so the result alone does not show whether the name
  // exists.
  EXPECT_EQ(SortingLayer::NameToID("Nope"), 0);
  EXPECT_EQ(SortingLayer::IDToName(12345), "");

  auto r = SceneObject::Create("r")->AddComponent<SpriteRenderer>();
  r->SetSortingLayerName("Overlay");
  EXPECT_EQ(r->SortingLayerID(), overlay);
  EXPECT_EQ(r->SortingLayerName(), "Overlay");
  // A wrong name does not keep the previous layer: the renderer falls back to Default and the
  // warning quotes the name.
  r->SetSortingLayerName("Nope");
  EXPECT_EQ(r->SortingLayerName(), "Default");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Nope"));
}

TEST_F(RenderDataTest, SortingLayerTableIsPerEngine) {
  SortingLayer::Add("Temporary");
  Player::Reset();
  // Default and Overlay remain, and the added layer is gone.
  EXPECT_EQ(SortingLayer::Layers().size(), 2u);
}

TEST_F(RenderDataTest, SpriteSizeAndRendererBounds) {
  auto texture = Texture2D::Create(256, 128);
  // The region of 200 x 100 pixels counts, not the 256 x 128 texture: at 100 pixels per unit it is
  // 2 x 1 units. A pivot of (0, 0) puts the object's position at the lower left corner.
  auto sprite = Sprite::Create(texture, Rect(0, 0, 200, 100), Vector2(0.0f, 0.0f), 100.0f);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Size(), Vector2(2.0f, 1.0f));

  auto object = SceneObject::Create("s");
  auto renderer = object->AddComponent<SpriteRenderer>();
  renderer->SetSprite(sprite);
  object->GetTransform().SetPosition({10, 5, 0});
  object->GetTransform().SetLocalScale({2, 3, 1});
  Bounds b = renderer->GetBounds();
  EXPECT_NEAR(b.Min().x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.Min().y, 5.0f, 1e-4f);
  // The width is 2 * 2 = 4 from x = 10, and the height 1 * 3 = 3 from y = 5.
  EXPECT_NEAR(b.Max().x, 14.0f, 1e-4f);
  EXPECT_NEAR(b.Max().y, 8.0f, 1e-4f);

  // A quarter turn swaps the box's sides.
  object->GetTransform().SetLocalScale({1, 1, 1});
  object->GetTransform().SetEulerAngles({0, 0, 90});
  b = renderer->GetBounds();
  EXPECT_NEAR(b.Size().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);

  // 200 + 100 is past the texture's width of 256. The calls below are refused for zero pixels per
  // unit, which would give no finite size, and for a missing texture.
  EXPECT_FALSE(Sprite::Create(texture, Rect(200, 0, 100, 10)));  // leaves the texture
  EXPECT_FALSE(Sprite::Create(texture, Rect(0, 0, 10, 10), Vector2(0.5f), 0.0f));
  EXPECT_FALSE(Sprite::Create(nullptr, 100.0f));
}

TEST_F(RenderDataTest, LineBoundsCoverPointsAndWidth) {
  auto line = SceneObject::Create("l")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, {0, 0, 0});
  line->SetPosition(1, {4, 2, 0});
  line->SetStartWidth(0.5f);
  line->SetEndWidth(0.5f);
  Bounds b = line->GetBounds();
  // Half the width, 0.25, is added around the points: 0 - 0.25 on the left and 2 + 0.25 at the
  // top.
  EXPECT_NEAR(b.Min().x, -0.25f, 1e-4f);
  EXPECT_NEAR(b.Max().y, 2.25f, 1e-4f);
  // The count is 2, so index 5 is reported as an error.
  line->SetPosition(5, {1, 1, 1});
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "out of range"));
}

TEST_F(RenderDataTest, ParticleLifetimeOnTheSimulatedClock) {
  auto object = SceneObject::Create("fx");
  auto ps = object->AddComponent<ParticleSystem>();
  int stopped = 0;
  ps->onStopped += [&] { ++stopped; };
  ps->Main().loop = false;
  ps->Main().duration = 1.0f;
  // Emission ends at 1.0 and the last particles can live until 1.5. The checks below fall at 0.9,
  // 1.1 and 1.6 seconds, one in each phase.
  ps->Main().startLifetime = 0.5f;
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());

  StepSeconds(0.9, 0.1f);
  EXPECT_TRUE(ps->IsPlaying());
  StepSeconds(0.2, 0.1f);  // emission over, particles still alive
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  // The event waits for the last particle, not for the end of emission.
  EXPECT_EQ(stopped, 0);
  StepSeconds(0.5, 0.1f);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(stopped, 1);

  // Looping lives until stopped, then for one more lifetime.
  ps->Main().loop = true;
  ps->Play();
  StepSeconds(10.0, 0.1f);
  EXPECT_TRUE(ps->IsAlive());
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive());
  // 0.6 seconds is just over one lifetime of 0.5, so particles emitted right before the stop are
  // gone too.
  StepSeconds(0.6, 0.1f);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(stopped, 2);

  // Clearing on stop ends it at once; a child keeps the parent alive while it plays.
  auto child = SceneObject::Create("child", &object->GetTransform())->AddComponent<ParticleSystem>();
  child->Main().loop = true;
  ps->Play();
  // The first argument leaves the child out, so it plays on. IsAlive(false) then asks about this
  // system alone, while IsAlive(true) includes the child.
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->IsAlive(false));
  EXPECT_TRUE(ps->IsAlive(true));
}

TEST_F(RenderDataTest, ParticlePausedTimeStandsStillAndPlayOnAwakeStarts) {
  auto ps = SceneObject::Create("fx")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->IsPlaying());  // playOnAwake
  ps->Main().loop = false;
  ps->Main().duration = 1.0f;
  // With no lifetime left over, the system is finished as soon as its duration of 1 second ends.
  ps->Main().startLifetime = 0.0f;
  ps->Pause();
  // Five seconds would be far past the end if the paused clock were running.
  StepSeconds(5.0, 0.1f);
  EXPECT_TRUE(ps->IsAlive());
  ps->Play();
  StepSeconds(1.05, 0.1f);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderDataTest, TexturePngRoundTripKeepsPixelsAndOrientation) {
  auto texture = Texture2D::Create(3, 2);
  texture->SetPixel32(0, 0, Color32(255, 0, 0, 255));  // lower-left
  texture->SetPixel32(2, 1, Color32(0, 0, 255, 128));  // upper-right
  // The pixel is fully transparent but has a colour, which would be lost if colours were
  // multiplied by alpha on the way. The uneven 3 x 2 size and the marked corners would show
  // swapped sides or flipped rows.
  texture->SetPixel32(1, 1, Color32(10, 20, 30, 0));
  auto png = texture->EncodeToPNG();
  ASSERT_FALSE(png.empty());

  auto loaded = Texture2D::Create(1, 1);
  ASSERT_TRUE(loaded->LoadImage(png));
  EXPECT_EQ(loaded->Width(), 3);
  EXPECT_EQ(loaded->Height(), 2);
  EXPECT_EQ(loaded->GetPixels32(), texture->GetPixels32());

  std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_FALSE(loaded->LoadImage(junk));
  // A failed load leaves the earlier image in place.
  EXPECT_EQ(loaded->Width(), 3);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "LoadImage"));

  // The texture needs 3 * 2 = 6 colours, so 5 are refused.
  std::vector<Color> wrong(5);
  EXPECT_FALSE(loaded->SetPixels(wrong));
}

TEST_F(RenderDataTest, SoftwareRenderHigherSortingOrderWinsTheOverlap) {
  // Two 2x2-unit squares overlapping on x in [0, 1]; the red one is drawn later.
  auto red = SceneObject::Create("red")->AddComponent<SpriteRenderer>();
  red->SetSprite(SolidSprite(Color32(255, 0, 0, 255), 2, 2, 1.0f));
  red->GetTransform().SetPosition({1, 0, 0});
  red->SetSortingOrder(5);
  auto green = SceneObject::Create("green")->AddComponent<SpriteRenderer>();
  green->SetSprite(SolidSprite(Color32(0, 255, 0, 255), 2, 2, 1.0f));
  green->GetTransform().SetPosition({0, 0, -1});  // nearer, but lower order
  green->SetSortingOrder(1);

  // World x in [-2, 3), y in [-2, 2): 10x8 pixels, two per unit.
  auto image = SoftwareRenderer::Render(Rect(-2, -2, 5, 4), 10, 8);
  // Holds the image variable by reference, so after the second render it reads the new picture.
  // World (0.5, 0.2) becomes pixel (5, 4): 2.5 * 2 = 5, and 2.2 * 2 = 4.4 cut down to 4.
  auto at = [&](float wx, float wy) {
    return image->GetPixel32(static_cast<int>((wx + 2) * 2), static_cast<int>((wy + 2) * 2));
  };
  EXPECT_EQ(at(0.5f, 0.2f), Color32(255, 0, 0, 255));   // overlap
  EXPECT_EQ(at(-0.6f, 0.2f), Color32(0, 255, 0, 255));  // green only
  EXPECT_EQ(at(1.8f, 0.2f), Color32(255, 0, 0, 255));   // red only
  EXPECT_EQ(at(-1.8f, 1.8f), Color32(0, 0, 0, 255));    // background

  // Now below green's order of 1, so green is drawn last and wins the overlap.
  red->SetSortingOrder(0);
  image = SoftwareRenderer::Render(Rect(-2, -2, 5, 4), 10, 8);
  EXPECT_EQ(at(0.5f, 0.2f), Color32(0, 255, 0, 255));

  DeviceFacts small = Application::Device();
  // 20 x 16 has the same 5 to 4 shape as the world area saved below.
  small.screenWidth = 20;
  small.screenHeight = 16;
  Application::SetDevice(small);
  auto path = DataFolder() / "shot.png";
  // The screenshot goes through the engine's durable write: flushed file, rename, flushed folder.
  std::vector<Engine::FileOperation> operations;
  // The injector only listens: it notes the operations on the final path and lets each of them go
  // ahead.
  Engine::FileSystem::SetFaultInjector([&](Engine::FileOperation op, const std::filesystem::path& p) {
    if (p == path) operations.push_back(op);
    return Engine::FileFault::None();
  });
  const bool written = SoftwareRenderer::RenderToPng(Rect(-2, -2, 5, 4), path.string());
  // Removed before the assertion, which would leave the test on failure with an injector that
  // still refers to its local variables.
  Engine::FileSystem::SetFaultInjector(nullptr);
  ASSERT_TRUE(written);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(operations, (std::vector{Engine::FileOperation::Write, Engine::FileOperation::FlushFolder}));
}

}  // namespace
