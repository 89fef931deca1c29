/*
 * Checks hints that fade sprites, play a timeline or swap in an outline material, by stepping
 * small fixed frames and reading colours, materials, live tweens and the state of each run. A run
 * and the pulse it starts have separate lives: some runs end at once while their fade goes on,
 * others wait on the fade, and cancelling a wait leaves the fade running. Executing a hint again
 * replaces its earlier pulse. The tween count covers the whole engine, so expected numbers include
 * pulses started earlier in the same test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/material_property_block.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tween/tween.hpp"
#include "games/hint/hint_player.hpp"
#include "games/mechanics/hints/effect_hints.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Engine::SpriteRenderer;
using Games::Mechanics::Hints::HintFadeSpire;
using Games::Mechanics::Hints::HintPoint;
using Games::Mechanics::Hints::ShowEffectHint;
using Games::Mechanics::Hints::ShowLegacyAnimHint;
using Games::Mechanics::Hints::ShowMultipleHintEffect;
using Games::Mechanics::Hints::SpriteOutline;

// Half a second is ten of these frames. A linear one-second fade changes alpha by 0.05 per frame,
// so the tolerance of 0.06 used below allows for being one frame off.
constexpr float kDt = 0.05f;

class EffectHintTest : public LevelFlowTest {
 protected:
  static Ref<SpriteRenderer> Sprite(const std::string& name) {
    return Engine::SceneObject::Create(name)->AddComponent<SpriteRenderer>();
  }
  // A template because it only needs the hint types to have these field names. The linear ease and
  // one-second duration make alpha easy to predict: from 1 to 0, it is 0.5 after half a second.
  template <class T>
  static void Pulse(T& hint, float from, float to) {
    hint.startAlpha = from;
    hint.endAlpha = to;
    hint.ease = Engine::Ease::Linear;
    hint.duration = 1.0f;
  }
  // Relies on SetUp having created the step, which every hint made here shares.
  template <class T>
  Ref<T> Hint() {
    auto hint = Engine::SceneObject::Create("Hint")->AddComponent<T>();
    hint->hintedAction = step;
    return hint;
  }

  void SetUp() override {
    LevelFlowTest::SetUp();
    step = Engine::SceneObject::Create("Step")->AddComponent<HandStep>();
  }

  Ref<HandStep> step;
  Engine::CancellationTokenSource source;
};

TEST_F(EffectHintTest, WaitingPulseFadesBackAndForthAndEndsOnlyWhenKilledOrCancelled) {
  auto sprite = Sprite("Glow");
  auto hint = Hint<ShowEffectHint>();
  hint->uiEffect = sprite;
  Pulse(*hint, 1.0f, 0.0f);
  auto run = hint->Execute(source.Token());
  // The start alpha is applied during Execute, before any frame passes.
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
  // One cycle, out and back, takes twice the duration.
  const std::vector<float> alphas = {0.5f, 0.0f, 0.5f, 1.0f, 0.5f};
  for (const float alpha : alphas) {
    StepSeconds(0.5, kDt);
    EXPECT_NEAR(sprite->GetColor().a, alpha, 0.06f);
  }
  EXPECT_FALSE(run.IsCompleted());

  // Executed again: the earlier fade is replaced (its run ends), never doubled.
  auto again = hint->Execute(source.Token());
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 1);

  source.Cancel();
  EXPECT_TRUE(again.IsCanceled()) << "a cancelled hint ends";
  // The second run began again at alpha 1, so half a second should bring it near 0.5. Anything
  // below 0.9 proves that the fade is still moving after the cancellation.
  StepSeconds(0.5, kDt);
  EXPECT_LT(sprite->GetColor().a, 0.9f) << "the pulse itself outlives the run";

  // The script-step form waits the same way and ends when its sprite goes.
  auto fadeStep = Engine::SceneObject::Create("Fade step")->AddComponent<HintFadeSpire>();
  auto other = Sprite("Other");
  fadeStep->uiEffect = other;
  // Equal ends make a fade without visible change. It must still keep the run open beyond one
  // duration, not count as finished at once.
  Pulse(*fadeStep, 0.2f, 0.2f);
  auto stepRun = fadeStep->Execute({});
  StepSeconds(0.7, kDt);
  EXPECT_FLOAT_EQ(other->GetColor().a, 0.2f) << "equal alphas hold";
  EXPECT_FALSE(stepRun.IsCompleted());
  Engine::Object::DestroyImmediate(Engine::RefTo(&other->GetSceneObject()));
  StepFrames(1, kDt);
  EXPECT_TRUE(stepRun.IsCompletedSuccessfully());
}

TEST_F(EffectHintTest, CancellingTheHintPlayerEndsItsAwaitOnAWaitingPulse) {
  auto hint = Hint<ShowEffectHint>();
  hint->uiEffect = Sprite("Glow");
  Pulse(*hint, 1.0f, 0.0f);
  // Created inactive so that the hint list is filled before the level and its player become
  // active.
  auto level = Engine::SceneObject::Create("Level", nullptr, false);
  auto player = level->AddComponent<Games::HintPlayer>();
  player->hints.push_back(hint);
  level->SetActive(true);
  auto request = player->ShowNextHint();
  StepSeconds(0.3, kDt);
  ASSERT_FALSE(request.IsCompleted());
  // No frame is stepped before the check, so the cancellation has to reach the pending request
  // within this call.
  player->CancelHint();
  EXPECT_TRUE(request.IsCanceled());
}

TEST_F(EffectHintTest, PulsesThatOutliveTheirRunAreReplacedWhenExecutedAgain) {
  std::vector<Ref<SpriteRenderer>> sprites = {Sprite("A"), Sprite("B")};
  auto multiple = Hint<ShowMultipleHintEffect>();
  multiple->uiEffects = sprites;
  Pulse(*multiple, 1.0f, 0.0f);
  EXPECT_TRUE(multiple->Execute({}).IsCompletedSuccessfully());
  StepSeconds(0.5, kDt);
  // Restarting halfway is what the later alpha reveals: a replaced fade is back at 0.5 after
  // another half second, whereas the old one left running would have reached 0.
  EXPECT_TRUE(multiple->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 2) << "one fade per sprite";
  StepSeconds(0.5, kDt);
  for (const auto& sprite : sprites) EXPECT_NEAR(sprite->GetColor().a, 0.5f, 0.06f) << "restarted from startAlpha";

  // The legacy form pulses the sprite on each entry's first child.
  auto entry = Sprite("Entry");
  auto child = Engine::SceneObject::Create("Child", &entry->GetTransform())->AddComponent<SpriteRenderer>();
  auto bare = Sprite("Bare");
  auto legacy = Hint<ShowLegacyAnimHint>();
  // Order matters here: the good entry comes first, so its pulse has started by the time the bare
  // one fails. With the two fades from above, that makes three live tweens.
  legacy->uiEffects = {entry, bare};
  Pulse(*legacy, 0.0f, 1.0f);
  auto failed = legacy->Execute({});
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_THROW(failed.GetResult(), Engine::NullReferenceException) << "an entry without a child sprite";
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 3) << "the pulse before it keeps running";
  // Running the good entry alone replaces the pulse left by the failed run, so the count stays at
  // three instead of rising to four.
  legacy->uiEffects = {entry};
  EXPECT_TRUE(legacy->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 3);
  StepSeconds(0.5, kDt);
  EXPECT_NEAR(child->GetColor().a, 0.5f, 0.06f);
  EXPECT_FLOAT_EQ(entry->GetColor().a, 1.0f) << "the entry itself is left alone";

  auto empty = Hint<ShowMultipleHintEffect>();
  EXPECT_TRUE(empty->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 3);
}

// Waits without end on its own token.
class Gate : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    co_await VisualFlow::Actions::PollUntil(
        *this, [] { return false; }, token);
  }
};

TEST_F(EffectHintTest, HintPointPlaysItsTimelineAndStopsWaitingWhenCancelled) {
  auto object = Engine::SceneObject::Create("Timeline");
  auto timeline = object->AddComponent<VisualFlow::Timelines::Timeline>();
  auto hint = Hint<HintPoint>();
  hint->timeline = timeline;
  // This step finishes at once, so the hint's run is already complete when Execute returns.
  timeline->startingAction = Engine::SceneObject::Create("Done")->AddComponent<HandStep>();
  EXPECT_TRUE(hint->Execute(source.Token()).IsCompletedSuccessfully());

  auto gate = Engine::SceneObject::Create("Gate")->AddComponent<Gate>();
  timeline->startingAction = gate;
  auto run = hint->Execute(source.Token());
  StepFrames(3, kDt);
  EXPECT_FALSE(run.IsCompleted());
  // Cancelling ends the hint's wait immediately, without a frame, but does not reach the action
  // inside the timeline.
  source.Cancel();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_TRUE(gate->IsExecuting()) << "the timeline runs on its own token";

  hint->timeline = {};
  auto missing = hint->Execute({});
  EXPECT_THROW(missing.GetResult(), Engine::NullReferenceException);
}

TEST_F(EffectHintTest, OutlineSwapsTheMaterialInAndOutAtEveryEnableAndDisable) {
  // The temporary content root has to be in place before the material file is written into it.
  UseTempContentRoot();
  WriteContent("Sprite-Outline.mat", R"({"shader": "Sprites/Outline", "floats": {"_OutlineSize": 1}})");
  auto earlier = Engine::Material::Create("Sprites/Default");
  // Kept inactive until the earlier material, the colour and the size are set, because the swap
  // happens on enabling.
  auto object = Engine::SceneObject::Create("Outlined", nullptr, false);
  auto sprite = object->AddComponent<SpriteRenderer>();
  sprite->SetSharedMaterial(earlier);
  auto outline = object->AddComponent<SpriteOutline>();
  outline->color = Engine::Color(1, 0, 0, 1);
  outline->_outlineSize = 3.0f;
  // The second round shows that the earlier material is still restored after a full cycle, and
  // that the outline is applied again, not just once.
  for (int round = 0; round < 2; ++round) {
    object->SetActive(true);
    ASSERT_TRUE(sprite->SharedMaterial());
    EXPECT_EQ(sprite->SharedMaterial(), SpriteOutline::defaultMaterial()) << "one shared outline material";
    EXPECT_EQ(sprite->SharedMaterial()->ShaderName(), "Sprites/Outline");
    // Size and colour are set per renderer through the property block. The size read here is 3,
    // although the shared material's file says 1, so outlines with different settings can use one
    // material.
    Engine::MaterialPropertyBlock block;
    sprite->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_OutlineSize"), 3.0f);
    EXPECT_EQ(block.GetColor("_OutlineColor"), Engine::Color(1, 0, 0, 1));
    object->SetActive(false);
    EXPECT_EQ(sprite->SharedMaterial(), earlier) << "round " << round;
  }

  // With no sprite renderer beside it, the outline logs an error when enabled, and the disable
  // that follows has to cope with nothing to restore.
  auto bare = Engine::SceneObject::Create("Bare", nullptr, false);
  bare->AddComponent<SpriteOutline>();
  bare->SetActive(true);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "finds no sprite renderer"));
  bare->SetActive(false);
}

}  // namespace
