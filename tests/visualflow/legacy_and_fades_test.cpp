/*
 * Runs the legacy-animation steps, the image and sprite fades and the vibration step on a
 * hand-driven clock. Each test builds a target component, points a step at it, calls Execute, and
 * then moves time on with StepFrames or StepSeconds. It reads both the returned task and the
 * target's state, because a step can finish well before or after the thing it started. The time
 * scale is static engine state shared by the tests, so the fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/legacy_animation.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/legacy/legacy_animation_actions.hpp"
#include "visualflow/sprites/fades.hpp"
#include "visualflow/vibration/vibrate.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Legacy;
using namespace VisualFlow::Sprites;
using Engine::CancellationTokenSource;
using Engine::Ref;
using Engine::WrapMode;

class LegacyAndFadesTest : public TestSupport::VisualFlowTest {
 protected:
  // The first test sets the time scale to 0. Left there, it could freeze game time for whichever
  // test runs next.
  void TearDown() override {
    Engine::Time::SetTimeScale(1.0f);
    VisualFlowTest::TearDown();
  }

  // The clip is named "open" to match the animName that LegacyStep fills in. Its own wrap mode is
  // Loop, so a test can tell a step that overrides the mode on the playing state from one that
  // leaves it alone.
  Ref<Engine::LegacyAnimation> Animation(float length) {
    auto animation = Node("animated")->AddComponent<Engine::LegacyAnimation>();
    animation->AddClip({"open", length, WrapMode::Loop, false});
    return animation;
  }

  // Fields first, then creation, as a template does.
  template <class T>
  Ref<T> LegacyStep(const Ref<Engine::LegacyAnimation>& animation, bool loop = false) {
    auto object = Node("step", {}, false);
    auto step = object->AddComponent<T>();
    step->legacyAnimation = animation;
    step->animName = "open";
    step->loop = loop;
    // Activation runs the step's creation code, which needs legacyAnimation and animName to be set
    // by then: that is when the clip gets its legacy mark.
    object->SetActive(true);
    return step;
  }

  // gtest builds a new fixture object per test, so cancelling here does not reach the tokens of
  // another test.
  CancellationTokenSource source;
};

TEST_F(LegacyAndFadesTest, WaitLegacyAnimationCountsRealTimeWhileTheGameIsPaused) {
  auto animation = Animation(1.0f);
  auto step = LegacyStep<WaitLegacyAnimation>(animation);
  EXPECT_TRUE(animation->GetClip("open")->legacy);  // marked at creation

  // Set before Execute, so the whole wait passes with game time standing still.
  Engine::Time::SetTimeScale(0.0f);
  auto run = step->Execute(source.Token());
  EXPECT_TRUE(animation->IsPlaying("open"));
  // With loop off, the wait step puts the state in Once even though the clip itself says Loop.
  EXPECT_EQ(animation->GetState("open")->GetWrapMode(), WrapMode::Once);
  int frames = 0;
  // The cap of 100 frames turns a wait that never ends into a failed expectation instead of a
  // hang.
  while (!run.IsCompleted() && frames < 100) {
    StepFrames(1, 0.1f);
    ++frames;
  }
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(frames, 10);  // 1 s of real time, although no game time passed
  EXPECT_FLOAT_EQ(animation->GetState("open")->Time(), 0.0f);
}

TEST_F(LegacyAndFadesTest, LegacyStepsTable) {
  // A zero-length clip ends at the first poll.
  auto zero = LegacyStep<WaitLegacyAnimation>(Animation(0.0f));
  auto zeroRun = zero->Execute({});
  // Even a clip of length 0 leaves the task pending after Execute, because the end is noticed on a
  // later frame.
  EXPECT_FALSE(zeroRun.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(zeroRun.IsCompletedSuccessfully());

  // Looping: ends at once, the clip loops on.
  auto looping = Animation(1.0f);
  auto loopStep = LegacyStep<WaitLegacyAnimation>(looping, true);
  EXPECT_TRUE(loopStep->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(looping->GetState("open")->GetWrapMode(), WrapMode::Loop);

  // Cancelled: ends normally.
  auto waiting = LegacyStep<WaitLegacyAnimation>(Animation(5.0f));
  auto waitingRun = waiting->Execute(source.Token());
  // One frame is far too short for a 5 s clip to end, so the completion below can come only from
  // the cancellation.
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(waitingRun.IsCompletedSuccessfully());

  // Play without loop leaves the clip's own wrap mode.
  auto played = Animation(1.0f);
  auto playStep = LegacyStep<PlayLegacyAnimation>(played);
  EXPECT_TRUE(playStep->Execute({}).IsCompletedSuccessfully());
  // Default on the state means the clip's setting decides, hence the effective mode Loop on the
  // next line.
  EXPECT_EQ(played->GetState("open")->GetWrapMode(), WrapMode::Default);
  EXPECT_EQ(played->GetState("open")->EffectiveWrapMode(), WrapMode::Loop);

  // No component: the wait counts as complete; a missing clip is a null reference.
  auto bare = Step<WaitLegacyAnimation>("bare");
  EXPECT_TRUE(bare->IsAnimationComplete());
  auto missing = LegacyStep<PlayLegacyAnimation>(Animation(1.0f));
  // Renamed after activation, so creation still found "open" and it is Execute that meets the
  // missing clip.
  missing->animName = "close";
  EXPECT_THROW(missing->Execute({}).GetResult(), Engine::NullReferenceException);
}

TEST_F(LegacyAndFadesTest, FadesStartFromTheCurrentAlphaAndTakeTheirDuration) {
  auto image = Node("image")->AddComponent<Engine::Image>();
  image->color.a = 0.8f;
  auto fade = Step<FadeImage>("fade");
  fade->target = image;
  fade->startAlpha = 0.0f;  // never read
  fade->endAlpha = 0.8f;    // the alpha it already has: still a full second
  fade->ease = Engine::Ease::Linear;
  auto run = fade->Execute(source.Token());
  source.Cancel();  // the level's cancellation does not shorten a fade
  StepSeconds(0.5, 0.05f);
  // Half-way through, a linear fade that did read startAlpha would show 0.4, half of the way from
  // 0 to 0.8.
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);
  EXPECT_FALSE(run.IsCompleted());
  // 1.1 s in total, a little past the one-second duration, so rounding in the summed frame times
  // cannot leave the fade unfinished.
  StepSeconds(0.6, 0.05f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  auto sprite = Node("sprite")->AddComponent<Engine::SpriteRenderer>();
  auto fadeSprite = Step<FadeSprite>("fade sprite");
  fadeSprite->target = sprite;
  fadeSprite->endAlpha = 0.0f;
  fadeSprite->ease = Engine::Ease::Linear;
  fadeSprite->fadeSound = "SFX_Fade";
  auto spriteRun = fadeSprite->Execute({});
  StepSeconds(0.5, 0.05f);
  // A fade from 1 to 0 in one second moves 0.05 per 0.05 s frame, so a tolerance of 0.06 allows
  // for being one frame off.
  EXPECT_NEAR(sprite->GetColor().a, 0.5f, 0.06f);
  EXPECT_TRUE(Audio().played.empty());  // the sound waits for the fade
  StepSeconds(0.6, 0.05f);
  EXPECT_TRUE(spriteRun.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
  EXPECT_EQ(Audio().played, std::vector<std::string>{"SFX_Fade"});

  auto untargeted = Step<FadeImage>("no target");
  EXPECT_THROW(untargeted->Execute({}).GetResult(), Engine::NullReferenceException);
}

TEST_F(LegacyAndFadesTest, VibrateEndsAtOnceWithoutAPulse) {
  auto vibrate = Step<VisualFlow::Vibration::Vibrate>("vibrate");
  // The default length is checked as a field value only; running the step completes within the
  // call and leaves both pulse counters at 0.
  EXPECT_EQ(vibrate->milliseconds, 100);
  EXPECT_TRUE(vibrate->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Vibration().defaultPulses + Vibration().weakPulses, 0);
}

}  // namespace
