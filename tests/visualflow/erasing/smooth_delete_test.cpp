/*
 * Drives a SmoothDelete step with scripted finger strokes and checks how the rubbed share of a
 * mask turns into completion, events, sounds and pulses. The fixture puts the sprite, its card and
 * its progress on one object and the step on another. Tests set the step's fields, call Execute,
 * move the finger and then run frames. The step decides at a finger up and the run ends in a frame
 * after that, so the result is read one frame later. Touch handlers are shared by the whole
 * program, so their counts show whether a run has unsubscribed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_skin.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/touch.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/erasing/smooth_delete.hpp"

namespace {

using Engine::Ref;
using Engine::ScratchMode;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::FingerScript;
using VisualFlow::Erasing::IsOnlyDeleteCorrectTarget;
using VisualFlow::Erasing::SmoothDelete;

// A condition the test turns by hand. It starts false, so attaching it blocks completion until the
// test sets `on`.
class Switch : public VisualFlow::Conditions::VisualCondition {
 public:
  bool Check() override { return on; }
  bool on = false;
};

// The main camera puts 192 screen pixels in a world unit with the origin at (540, 960). The sprite
// is 200 x 100 pixels at 100 per unit, so its screen rectangle is x 348..732, y 864..1056 and a
// mask pixel is 1.92 screen pixels. The brush at scale 0.5 is a disc 32 mask pixels across, so a
// stroke across the sprite rubs a band of 32 of its 100 rows.
class SmoothDeleteTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    TestSupport::CreateMainCamera();
    MakeStep();
  }

  // A new sprite with its card and progress and a new erase step over them.
  void MakeStep() {
    auto object = Engine::SceneObject::Create("Stain");
    sprite = object->AddComponent<Engine::SpriteRenderer>();
    texture = Engine::Texture2D::Create(200, 100);
    texture->Fill(Engine::Color32(0, 200, 0, 255));
    sprite->SetSprite(Engine::Sprite::Create(texture, 100.0f));
    card = object->AddComponent<Engine::ScratchCard>();
    progress = object->AddComponent<Engine::EraseProgress>();
    // The step sits on its own object, so destroying it leaves the sprite, card and progress
    // alive. It reaches them through the references set below.
    step = Engine::SceneObject::Create("Erase")->AddComponent<SmoothDelete>();
    step->scratchCard = card;
    step->eraseProgress = progress;
    step->maskSpriteRenderer = sprite;
    step->eraseTextureScale = 0.5f;
    step->soundFX = "rub";
    step->pickToolSound = "pick";
  }

  // One stroke across the sprite along mask row `row`, fast or slow, then the finger is lifted.
  void Rub(float row, int frames = 8) {
    // Row 0 lies at y 864, the lower bound of the sprite's rectangle; row 50 gives 864 + 96 = 960,
    // its middle.
    const float y = 864.0f + row * 1.92f;
    // The stroke starts 48 pixels before the sprite and ends 48 past it. That exceeds the brush
    // radius of 16 mask pixels, about 31 on screen, so the band reaches both edges at full width.
    fingers.Press(0, {300.0f, y}).Step().Drag(0, {780.0f, y}, frames).Hold(1);
    fingers.Release(0).Step();
  }

  FingerScript fingers;
  Ref<Engine::SpriteRenderer> sprite;
  std::shared_ptr<Engine::Texture2D> texture;
  Ref<Engine::ScratchCard> card;
  Ref<Engine::EraseProgress> progress;
  Ref<SmoothDelete> step;
};

TEST_F(SmoothDeleteTest, EraseCompletesAtTheFirstFingerUpPastTheThreshold) {
  auto run = step->Execute({});
  StepFrames(1);
  EXPECT_FLOAT_EQ(step->DeleteProgress(), 0.0f);
  EXPECT_FALSE(step->IsBeingDeleted());

  // Rows 0..79 rubbed: just short of the 0.8 threshold.
  Rub(16.0f, 1);  // one frame across the whole sprite: no gaps
  Rub(48.0f);
  // This band covers rows 47..79 and overlaps the one before. The mask counts shared rows once, so
  // the three strokes give about 0.79 and not 3 x 0.32 = 0.96.
  Rub(63.0f);
  EXPECT_GT(step->DeleteProgress(), 0.7f);
  EXPECT_LT(step->DeleteProgress(), 0.8f);
  EXPECT_FLOAT_EQ(step->DeleteProgress(), card->Mask().RubbedShare()) << "measured from the mask";
  StepFrames(2);
  EXPECT_FALSE(run.IsCompleted());

  // Past the threshold with the finger still down: nothing is decided before the lift.
  const float y = 864.0f + 90.0f * 1.92f;
  // A band around row 90 runs past the last row, so what was left is rubbed and the share passes
  // 0.8. The held frames give the step time in which it must still not finish.
  fingers.Press(0, {300.0f, y}).Step().Drag(0, {780.0f, y}, 8).Hold(3);
  EXPECT_TRUE(step->IsDeleteComplete());
  EXPECT_FALSE(run.IsCompleted());
  fingers.Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(Engine::Touch::OnFingerUpdate().Count(), 0u) << "handlers removed at the end";
}

TEST_F(SmoothDeleteTest, AFalseConditionHoldsCompletionUntilALaterFingerUp) {
  auto condition = step->GetSceneObject().AddComponent<Switch>();
  step->completeCondition = condition;
  // Lowered so that one stroke is enough: 32 rows of 100 give 0.32.
  step->targetDeletePercentage = 0.3f;
  auto run = step->Execute({});
  Rub(50.0f);
  StepFrames(2);
  EXPECT_TRUE(step->IsDeleteComplete());
  EXPECT_FALSE(run.IsCompleted());

  condition->on = true;
  const float before = step->DeleteProgress();
  // This lift makes the step decide again. The share must stay as it was, so the completion can
  // come only from the condition.
  fingers.Press(0, {100.0f, 100.0f}).Step().Release(0).Step();  // a tap off the sprite
  StepFrames(1);
  EXPECT_FLOAT_EQ(step->DeleteProgress(), before);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(SmoothDeleteTest, RestoreStartsFullyRubbedAndCompletesOnceEnoughIsBack) {
  // Restore runs the other way: the mask starts fully rubbed at 1.0 and strokes bring the sprite
  // back, so the share has to fall to the threshold instead of rising to it.
  step->scratchMode = ScratchMode::Restore;
  auto run = step->Execute({});
  EXPECT_FLOAT_EQ(step->DeleteProgress(), 1.0f);
  EXPECT_TRUE(step->IsBeingDeleted()) << "the wrong-target condition sees it at once";
  Rub(50.0f);  // a third of the sprite back: 0.68 <= 0.8
  StepFrames(1);
  EXPECT_NEAR(step->DeleteProgress(), 0.68f, 0.02f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(SmoothDeleteTest, CancelWhileWaitingFailsTheRunAndDropsTheHandlers) {
  int starts = 0;
  step->OnStartDelete().Add([&](Vector3) { ++starts; });
  Engine::CancellationTokenSource source;
  auto run = step->Execute(source.Token());
  // Execute subscribes before it returns, so the handler is there without a single frame having
  // run.
  EXPECT_EQ(Engine::Touch::OnFingerDown().Count(), 1u);
  StepFrames(2);
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(Engine::Touch::OnFingerDown().Count(), 0u);
  // A press on the sprite's centre would raise the start event if the handler were still
  // subscribed.
  fingers.Press(0, {540.0f, 960.0f}).Step().Release(0).Step();
  EXPECT_EQ(starts, 0);
}

TEST_F(SmoothDeleteTest, FingerEventsSoundsAndPulses) {
  // x and y shift the reported rubbing point away from the finger and z is used as its depth, so a
  // finger at the world origin reports (0.5, 0.25, 3).
  step->brushHeaderOffset = {0.5f, 0.25f, 3.0f};
  step->vibrateOnMove = true;
  std::vector<Vector3> starts, rubs;
  int stops = 0;
  step->OnStartDelete().Add([&](Vector3 p) { starts.push_back(p); });
  step->OnDeleting().Add([&](Vector3 p) { rubs.push_back(p); });
  step->OnStopDelete().Add([&] { ++stops; });
  auto run = step->Execute({});
  // The leftmost 100 pixels count as UI: x 50 is over it, x 540 is not. The function is global to
  // Touch, so it is cleared at the end of the test.
  Engine::Touch::SetOverGuiTest([](const Vector2& screen) { return screen.x < 100.0f; });

  // Over the UI: no stroke, updates ignored, but one default pulse.
  fingers.Press(0, {50.0f, 960.0f}).Step().Hold(2).Release(0).Step();
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(rubs.empty());
  EXPECT_EQ(Vibration().defaultPulses, 1);
  // The lift is reported although no stroke began, so a listener cannot rely on every stop having
  // a start.
  EXPECT_EQ(stops, 1);

  // At rest: a rubbing point every frame, but no rubbing sound and no pulse.
  fingers.Press(0, {540.0f, 960.0f}).Step().Hold(2);
  ASSERT_EQ(starts.size(), 1u);
  // The start event carries the finger's own point, without the brush offset that the rubbing
  // event adds.
  EXPECT_NEAR(starts[0].x, 0.0f, 1e-4f);
  // The press frame and the two held frames report one point each: 1 + 2 = 3.
  EXPECT_EQ(rubs.size(), 3u);
  EXPECT_NEAR(rubs[0].x, 0.5f, 1e-4f);
  EXPECT_NEAR(rubs[0].y, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(rubs[0].z, 3.0f) << "the offset's depth, not the camera's";
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"pick"}));
  EXPECT_EQ(Vibration().defaultPulses, 2);
  // Twenty pixels of movement turn the resting finger into a rubbing one: the rubbing sound starts
  // and the third pulse joins the two given by the presses.
  fingers.Move(0, {560.0f, 960.0f}).Step();
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"pick", "rub"}));
  EXPECT_EQ(Vibration().defaultPulses, 3);
  fingers.Release(0).Step();
  EXPECT_EQ(Audio().stopped.back(), "rub");
  EXPECT_EQ(stops, 2);
  Engine::Touch::SetOverGuiTest(nullptr);
}

TEST_F(SmoothDeleteTest, ASubscriberMayDestroyTheStepInsideAnyEvent) {
  // Each pass destroys the step from a different event: 0 at the start, 1 while rubbing, 2 at the
  // stop. After raising an event the step must not assume that it still exists.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    if (which > 0) MakeStep();
    // A local copy keeps the callbacks and the checks on this pass's step after MakeStep assigns a
    // new one to `step`.
    auto victim = step;
    auto kill = [victim] { Engine::Object::DestroyImmediate(victim->SceneObjectRef()); };
    if (which == 0) victim->OnStartDelete().Add([kill](Vector3) { kill(); });
    if (which == 1) victim->OnDeleting().Add([kill](Vector3) { kill(); });
    if (which == 2) victim->OnStopDelete().Add([kill] { kill(); });
    auto run = victim->Execute({});
    fingers.Press(0, {540.0f, 960.0f}).Step().Hold(1).Release(0).Step();
    StepFrames(1);
    EXPECT_FALSE(victim);
    EXPECT_FALSE(run.IsCompletedSuccessfully());
    EXPECT_EQ(Engine::Touch::OnFingerUp().Count(), 0u);
  }
}

TEST_F(SmoothDeleteTest, RoutinesResetTheProgressLaterAndPulseUntilStopped) {
  auto run = step->Execute({});
  Rub(50.0f);
  ASSERT_GT(step->DeleteProgress(), 0.0f);
  // The reset waits 0.1 s, so the test looks once inside the delay, after 3 frames, and once
  // beyond it, after 8 in all.
  Engine::StartRoutine(*step, step->DelayFrame());
  StepFrames(3);
  EXPECT_GT(step->DeleteProgress(), 0.0f) << "not before 0.1 s";
  StepFrames(5);
  EXPECT_FLOAT_EQ(step->DeleteProgress(), 0.0f);
  EXPECT_EQ(card->Mask().RubbedPixels(), 0);

  // Counting from here leaves out any pulses of the stroke above.
  const int before = Vibration().defaultPulses;
  auto pulses = Engine::StartRoutine(*step, step->Vibrate());
  StepSeconds(0.5);
  EXPECT_EQ(Vibration().defaultPulses - before, 2);
  Engine::StopRoutine(pulses);
  StepSeconds(0.5);
  EXPECT_EQ(Vibration().defaultPulses - before, 2);
}

TEST_F(SmoothDeleteTest, AnAtlasSpriteIsRubbedThroughACopyBeneathIt) {
  struct Case {
    const char* name;
    size_t sourceWeights;
  };
  for (const Case& c : {Case{"no weights", 0}, Case{"fewer weights than vertices", 3}}) {
    SCOPED_TRACE(c.name);
    MakeStep();
    auto atlas = Engine::Texture2D::Create(64, 64);
    atlas->Fill(Engine::Color32(0, 0, 0, 0));
    // The red block fills exactly the rectangle the sprite is cut from, x 16..47 and y 8..23; the
    // rest of the atlas is transparent.
    for (int y = 8; y < 24; ++y)
      for (int x = 16; x < 48; ++x) atlas->SetPixel32(x, y, Engine::Color32(255, 0, 0, 255));
    auto cut = Engine::Sprite::Create(atlas, Engine::Rect(16, 8, 32, 16), Vector2(0.5f), 100.0f);
    std::vector<Engine::BoneWeight> weights(c.sourceWeights);
    // Each weight carries its own index, so a weight in the copy shows which source entry it came
    // from.
    for (size_t i = 0; i < weights.size(); ++i) weights[i].boneIndex0 = static_cast<int>(i);
    cut->SetBoneWeights(weights);
    sprite->SetSprite(cut);
    sprite->SetColor(Engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    auto skin = sprite->GetSceneObject().AddComponent<Engine::SpriteSkin>();
    skin->rootBone = sprite->GetSceneObject().TransformRef();

    auto run = step->Execute({});
    // Execute puts the copy in place of the step's renderer, so the copy has to be read from the
    // step after the call.
    const Ref<Engine::SpriteRenderer> copy = step->maskSpriteRenderer;
    ASSERT_FALSE(copy.SameTarget(sprite));
    EXPECT_EQ(copy->GetSceneObject().Name(), "Stain (Clone)");
    EXPECT_EQ(copy->GetTransform().ParentRef().TryGet(), &sprite->GetTransform());
    // The original is hidden through its alpha and keeps its green. Switching its object off would
    // hide the copy too, because the copy is its child.
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.5f);
    const auto& made = copy->GetSprite();
    EXPECT_EQ(made->GetTexture()->Width(), 32);
    EXPECT_EQ(made->GetTexture()->Height(), 16);
    // Pixel (0, 0) of the copy is pixel (16, 8) of the atlas. Red here proves the offset was
    // applied, since the atlas's own corner is transparent.
    EXPECT_EQ(made->GetTexture()->GetPixel32(0, 0), Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(made->Vertices(), cut->Vertices());
    // With 3 source weights the vertices take entries 0, 1, 2, 0 and so on. With none the list is
    // empty, so the loop below does not run and never divides by zero.
    ASSERT_EQ(made->GetBoneWeights().size(), c.sourceWeights ? made->Vertices().size() : 0u);
    for (size_t i = 0; i < made->GetBoneWeights().size(); ++i)
      EXPECT_EQ(made->GetBoneWeights()[i].boneIndex0, static_cast<int>(i % c.sourceWeights));
    auto copySkin = copy->GetSceneObject().GetComponent<Engine::SpriteSkin>();
    ASSERT_TRUE(copySkin);
    EXPECT_TRUE(copySkin->autoRebind);
    EXPECT_TRUE(copySkin->rootBone.SameTarget(skin->rootBone));
    EXPECT_EQ(card->Mask().Width(), 32) << "the card rubs the copy";
  }
}

TEST_F(SmoothDeleteTest, OnlyTheCorrectTargetMayBeRubbed) {
  auto erase = step;
  auto restore = Engine::SceneObject::Create("Other")->AddComponent<SmoothDelete>();
  auto object = Engine::SceneObject::Create("OtherStain");
  auto otherSprite = object->AddComponent<Engine::SpriteRenderer>();
  otherSprite->SetSprite(Engine::Sprite::Create(Engine::Texture2D::Create(10, 10), 100.0f));
  restore->scratchCard = object->AddComponent<Engine::ScratchCard>();
  restore->eraseProgress = object->AddComponent<Engine::EraseProgress>();
  restore->maskSpriteRenderer = otherSprite;
  restore->scratchMode = ScratchMode::Restore;
  // Both steps have to be running, because a restore step counts as rubbed through the mask state
  // that Execute sets up.
  auto eraseRun = erase->Execute({});
  auto restoreRun = restore->Execute({});

  auto condition = Engine::SceneObject::Create("Guard")->AddComponent<IsOnlyDeleteCorrectTarget>();
  EXPECT_TRUE(condition->Check()) << "empty";
  condition->fakeDeletes = {erase};
  EXPECT_TRUE(condition->Check()) << "not rubbed yet";
  condition->fakeDeletes = {erase, restore};
  EXPECT_FALSE(condition->Check()) << "a restore step counts as rubbed from the start";
  Engine::Object::DestroyImmediate(erase->SceneObjectRef());
  // A destroyed entry raises an error instead of being skipped. It stands first in the list, ahead
  // of the restore step that would give false.
  EXPECT_THROW(condition->Check(), Engine::NullReferenceException);
}

}  // namespace
