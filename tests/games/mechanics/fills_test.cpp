/*
 * Checks steps that fill images over time, a stage timer that fades sprites and images, and a
 * wax-pad setup that reacts to completed drags. Time moves only through StepFrames and
 * StepSeconds, and several expectations depend on a run taking its first 1/60 s step as soon as it
 * starts. The wax-pad tests build on the same fixture and raise drag events by hand; a drop's area
 * id selects the entries to switch in a set of parallel lists. Expected values come from elapsed
 * time, so changing a duration means recalculating the waits around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "games/mechanics/composite_area.hpp"
#include "games/mechanics/fills/fills.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Games::Mechanics::ChangeFillAmount;
using Games::Mechanics::SetProgressFill;
using Games::Mechanics::SetUpWaxPad;
using Games::Mechanics::StageTimer;

class FillsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    StepFrames(1);  // a frame delta of 1/60 for the steps a run takes at once
  }

  static Ref<Engine::Image> MakeImage(float fill) {
    auto image = SceneObject::Create("Image")->AddComponent<Engine::Image>();
    image->SetFillAmount(fill);
    return image;
  }
  static Ref<Engine::SpriteRenderer> MakeSprite(float alpha) {
    auto sprite = SceneObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
    sprite->SetColor({1, 1, 1, alpha});
    return sprite;
  }
  // The fill starts empty and the pad fully transparent, so a later fill or alpha above zero must
  // come from the timer. Nothing runs until StartTimer is called.
  static Ref<StageTimer> MakeTimer(float fillTime) {
    auto timer = SceneObject::Create("Timer")->AddComponent<StageTimer>();
    timer->fillImage = MakeImage(0.0f);
    timer->frameImage = MakeImage(1.0f);
    timer->targetFillAmount = 1.0f;
    timer->fillTime = fillTime;
    timer->pad = MakeSprite(0.0f);
    return timer;
  }
};

TEST_F(FillsTest, ChangeFillIsLinearFromTheAmountAtCreationAndStopsItsSoundAtTheEnd) {
  auto image = MakeImage(0.2f);
  // The cast gives null if the name is unknown or belongs to another type, which the assertion
  // below catches before the fields are used.
  auto step = std::dynamic_pointer_cast<ChangeFillAmount>(
      Engine::TypeRegistry::Instance().Create("Games.Mechanics.ChangeFillAmount"));
  ASSERT_TRUE(step) << "created by its data name";
  step->fillImage = image;
  step->targetFillAmount = 1.0f;
  step->fillTime = 2.0f;
  step->soundFx = "gauge";
  // The image must be assigned before this call: attaching the step to an active object is when it
  // reads its starting amount.
  ASSERT_TRUE(SceneObject::Create("Level")->AddComponent(step));
  EXPECT_FLOAT_EQ(step->startFillAmount, 0.2f);
  image->SetFillAmount(0.9f);  // the start stays the one found at creation
  auto run = step->Execute({});
  // The fill covers 0.8 in 2 s, or 120 frames, so one frame adds about 0.0067 to the initial 0.2.
  // Starting from the later 0.9 would give a clearly different value.
  EXPECT_NEAR(image->FillAmount(), 0.2f + 0.8f / 120.0f, 1e-4f) << "the first step runs at once";
  // With the immediate first step this makes about 1.92 s, just under the fill time; the next 0.2
  // s carries it past the end.
  StepSeconds(1.9);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(Audio().stopped.empty());
  StepSeconds(0.2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
  EXPECT_EQ(Audio().stopped, (std::vector<std::string>{"gauge"}));
}

TEST_F(FillsTest, ChangeFillOfNoTimeEndsInItsFirstStepWithoutTouchingTheFill) {
  auto image = MakeImage(0.3f);
  auto object = SceneObject::Create("Level");
  object->SetActive(false);
  auto step = object->AddComponent<ChangeFillAmount>();
  step->fillImage = image;
  step->targetFillAmount = 1.0f;
  step->soundFx = "gauge";
  object->SetActive(true);
  // The fill time was left unassigned. The run still finishes normally and stops its sound, but
  // the image keeps 0.3 instead of jumping to the target.
  auto run = step->Execute({});
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.3f);
  EXPECT_EQ(Audio().stopped, (std::vector<std::string>{"gauge"}));
}

TEST_F(FillsTest, ProgressFillCompletesAtOnceAndRunsOnWhenItsObjectIsSwitchedOff) {
  auto image = MakeImage(0.9f);
  auto step = SceneObject::Create("Level")->AddComponent<SetProgressFill>();
  step->fillImage = image;
  step->targetFill = 0.5f;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  // The earlier 0.9 is discarded: the fill restarts from zero and climbs to 0.5 over one second,
  // so the first frame gives 0.5 / 60, about 0.0083.
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f / 60.0f) << "the start is set, and the first step taken, at once";
  step->GetSceneObject().SetActive(false);
  StepSeconds(0.5);
  EXPECT_GT(image->FillAmount(), 0.2f);
  StepSeconds(0.6);
  // An exact comparison, because adding up frame steps could miss the target by a rounding error;
  // the last step has to set the target itself.
  EXPECT_EQ(image->FillAmount(), 0.5f) << "exactly the target at the end";
}

TEST_F(FillsTest, StageTimerFadesThePadInOnlyPastTwoSecondsOfFillingThenFadesItselfOut) {
  for (const float fillTime : {1.5f, 5.0f}) {
    SCOPED_TRACE(fillTime);
    auto timer = MakeTimer(fillTime);
    timer->StartTimer();
    // Stops just short of the two-second mark, where even the long fill must not have begun to
    // show its pad.
    StepSeconds(1.98);
    EXPECT_EQ(timer->pad->GetColor().a, 0.0f);
    StepSeconds(1.0);
    if (fillTime > 2.0f) {
      EXPECT_GT(timer->pad->GetColor().a, 0.5f) << "a second into the fade-in";
    } else {
      EXPECT_EQ(timer->pad->GetColor().a, 0.0f) << "the fill ended before 2 s";
    }
    // Brings the total to the fill time plus 2 s in both passes, leaving time for the fade-outs:
    // 0.52 s more for the short fill and 4.02 s for the long one.
    StepSeconds(fillTime + 2.0 - 2.98);
    EXPECT_EQ(timer->pad->GetColor().a, fillTime > 2.0f ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(timer->fillImage->FillAmount(), 1.0f);
    EXPECT_EQ(timer->fillImage->color.a, 0.0f);
    EXPECT_EQ(timer->frameImage->color.a, 0.0f);
  }
}

// What the player sees is what a fresh fade every frame, all of them kept running, shows; the
// timer keeps only a bounded number of tweens alive however long it fills.
TEST_F(FillsTest, StageTimerPadFadeMatchesAFadePerFrameWithABoundedTweenCount) {
  const float fillTime = 30.0f;
  auto timer = MakeTimer(fillTime);
  auto reference = MakeSprite(0.0f);
  std::vector<Engine::Tween> referenceFades;
  float progress = 0.0f;
  // Repeats the timer's bookkeeping for one frame: advance the progress, then start a new
  // one-second fade once it is past 2 s. It stops adding fades when the fill is over, while those
  // already started play on.
  auto mirrorStep = [&] {
    if (progress >= fillTime) return;
    progress += kFrame;
    if (progress > 2.0f) referenceFades.push_back(Games::Mechanics::FadeSprite(reference, 1.0f, 1.0f));
  };
  timer->StartTimer();
  // StartTimer takes its first step at once, so the reference needs one too; otherwise it would
  // stay a frame behind throughout.
  mirrorStep();
  const int before = Engine::Tweens::ActiveCount();  // the reference's fades are not alive yet
  int mostTimerTweens = 0;
  int compared = 0;
  // 33 s covers the 30 s fill and leaves 3 s for the fades that follow it.
  for (int frame = 0; frame < 60 * 33; ++frame) {
    mirrorStep();
    StepFrames(1);
    const auto alive = std::count_if(referenceFades.begin(), referenceFades.end(),
                                     [](const Engine::Tween& t) { return t.IsActive(); });
    // Removing the starting count and the reference's own living fades leaves the tweens that
    // belong to the timer.
    mostTimerTweens = std::max(mostTimerTweens, Engine::Tweens::ActiveCount() - before - static_cast<int>(alive));
    ASSERT_FLOAT_EQ(timer->pad->GetColor().a, reference->GetColor().a) << "frame " << frame;
    if (reference->GetColor().a > 0.0f && reference->GetColor().a < 1.0f) ++compared;
  }
  // Guards against an empty success: two sprites that both stay at zero, or jump straight to one,
  // would match in every frame.
  EXPECT_GT(compared, 10) << "the fade-in itself was compared";
  // About 28 s of the fill lies past the two-second mark, which is roughly 1680 reference fades,
  // against the handful allowed to the timer.
  EXPECT_GT(referenceFades.size(), 1000u);
  EXPECT_LE(mostTimerTweens, 4) << "two pad fades and the two fade-outs at most";
}

// Builds two areas whose lists run in parallel, with each area id equal to its index in them. The
// setup object is inactive while the lists are filled, so it wakes with complete data.
class WaxPadTest : public FillsTest {
 protected:
  static constexpr int kAreas = 2;
  void SetUp() override {
    FillsTest::SetUp();
    auto object = SceneObject::Create("Wax");
    object->SetActive(false);
    wax = object->AddComponent<SetUpWaxPad>();
    for (int k = 0; k < kAreas; ++k) {
      auto timerGO = Hidden("timer");
      wax->timerGOs.push_back(timerGO);
      auto timer = timerGO->AddComponent<StageTimer>();
      timer->fillImage = MakeImage(0.0f);
      timer->targetFillAmount = 1.0f;
      // A one-second fill never reaches the two-second mark for fading a pad, and these timers are
      // given no pad or frame image.
      timer->fillTime = 1.0f;
      wax->timers.push_back(timer);
      wax->waxPads.push_back(Hidden("pad"));
      wax->hairs.push_back(SceneObject::Create("hair"));
      wax->waxs.push_back(SceneObject::Create("wax"));
      wax->hints.push_back(Hidden("hint"));
      auto id = SceneObject::Create("area")->AddComponent<Games::Mechanics::AreaId>();
      id->areaId = k;
      wax->areaIds.push_back(id);
      wax->dragToSelectAreas.push_back(
          SceneObject::Create("drag")->AddComponent<Games::Mechanics::FindSortMatch::DragToSelectArea>());
    }
    object->SetActive(true);
    StepFrames(1);  // its first frame subscribes to the drags
  }
  static Ref<SceneObject> Hidden(const std::string& name) {
    auto object = SceneObject::Create(name);
    object->SetActive(false);
    return object;
  }
  Ref<SetUpWaxPad> wax;
};

TEST_F(WaxPadTest, ADropStartsItsAreasTimerAndShowsThePadLaterWithTheFirstAreasHintOnly) {
  wax->dragToSelectAreas[1]->RaiseDragComplete(1);
  EXPECT_TRUE(wax->timerGOs[1]->ActiveSelf());
  EXPECT_GT(wax->timers[1]->fillImage->FillAmount(), 0.0f) << "its timer fills from the drop";
  EXPECT_FALSE(wax->hairs[1]->ActiveSelf());
  EXPECT_FALSE(wax->waxs[1]->ActiveSelf());
  EXPECT_TRUE(wax->hairs[0]->ActiveSelf()) << "other areas are untouched";
  // The drops are one second apart so that their delays can be told apart. Area 1 is due at 3.5 s
  // and area 0 at 4.5 s; the checks fall at 3.45, 3.55 and 4.55 s.
  StepSeconds(1.0);
  wax->dragToSelectAreas[0]->RaiseDragComplete(0);
  StepSeconds(2.45);
  EXPECT_FALSE(wax->waxPads[1]->ActiveSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(wax->waxPads[1]->ActiveSelf()) << "3.5 s after its own drop";
  EXPECT_FALSE(wax->areaIds[1]->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(wax->hints[1]->ActiveSelf());
  EXPECT_FALSE(wax->waxPads[0]->ActiveSelf());
  StepSeconds(1.0);
  EXPECT_TRUE(wax->waxPads[0]->ActiveSelf());
  EXPECT_FALSE(wax->hints[0]->ActiveSelf()) << "only the first waxed area shows its hint";
  EXPECT_TRUE(wax->isHintShown);
}

TEST_F(WaxPadTest, AnAreaIdOutsideThePerAreaListsIsIgnored) {
  // Id 1 still fits the other lists, so this shows that an id must be valid in each of them before
  // anything is switched.
  wax->waxs.pop_back();  // area 1 is now outside one of the lists
  for (const int id : {-1, kAreas, 1}) {
    SCOPED_TRACE(id);
    wax->dragToSelectAreas[0]->RaiseDragComplete(id);
  }
  // Longer than the 3.5 s pad delay, so a pad wrongly scheduled by one of these drops would be
  // visible by now.
  StepSeconds(4.0);
  for (int k = 0; k < kAreas; ++k) {
    EXPECT_FALSE(wax->timerGOs[static_cast<size_t>(k)]->ActiveSelf());
    EXPECT_TRUE(wax->hairs[static_cast<size_t>(k)]->ActiveSelf());
    EXPECT_FALSE(wax->waxPads[static_cast<size_t>(k)]->ActiveSelf());
  }
  EXPECT_FALSE(wax->isHintShown);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "area id 2 outside"));
}

TEST_F(WaxPadTest, DisposeStopsListeningToTheDrags) {
  wax->Dispose();
  wax->dragToSelectAreas[0]->RaiseDragComplete(0);
  EXPECT_FALSE(wax->timerGOs[0]->ActiveSelf());
}

}  // namespace
