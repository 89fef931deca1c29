/*
 * Runs an endless yoyo fade on a sprite and checks that it changes alpha alone, and that
 * destroying the sprite ends the tween without logging an error.
 */
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TweenFadeTest : public TestSupport::EngineTest {};

TEST_F(TweenFadeTest, FadesOnlyTheAlphaLoopsAndDiesWithItsSprite) {
  auto sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
  sprite->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
  const Tween fade = Tweens::Fade(*sprite, 0.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  StepSeconds(0.5, 0.05f);
  // Halfway through a 1 s fade; the tolerance leaves room for one 0.05 s step, which changes alpha
  // by 0.05.
  EXPECT_NEAR(sprite->GetColor().a, 0.5f, 0.06f);
  StepSeconds(1.0, 0.05f);
  EXPECT_NEAR(sprite->GetColor().a, 0.5f, 0.06f) << "on the way back";
  EXPECT_FLOAT_EQ(sprite->GetColor().r, 0.2f);
  EXPECT_FLOAT_EQ(sprite->GetColor().b, 0.6f);
  EXPECT_TRUE(Tweens::IsTweening(*sprite));

  Object::DestroyImmediate(sprite->GetSceneObject().SelfRef());
  StepFrames(1);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

}  // namespace
