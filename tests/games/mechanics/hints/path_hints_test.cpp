/*
 * Checks hints that move a picture along a path in a loop until the hinted step is done. One kind
 * takes its points from marker objects, the other copies them from the step when it is created.
 * Both start their motion in Execute, hide the picture while a finger is down, and must drop their
 * tween and touch handlers on every way out: completion, cancellation, disposal or failure. The
 * tests script fingers and frames, then look at the picture, the live tween count and the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/erase/delete_pattern.hpp"
#include "games/mechanics/hint/path_hintable.hpp"
#include "games/mechanics/hints/path_hints.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Engine::Vector3;
using Games::Hint::IPathHintable;
using Games::Mechanics::Hints::HintMovePath;
using Games::Mechanics::Hints::ShowHintPathOldMechanic;
using Games::Mechanics::Hints::SpirteHintGraphic;

// One second of motion is twenty of these frames.
constexpr float kDt = 0.05f;

// A hand step that offers a path, as the pattern-erase step does.
class PathStep final : public HandStep, public IPathHintable {
 public:
  const std::vector<Vector3>& Path() const override { return points; }
  // Public so that a test can change the points before creating a hint that copies them.
  std::vector<Vector3> points = {{0, 0, 0}, {10, 0, 0}};
};

class PathHintTest : public LevelFlowTest {
 protected:
  // Builds the hint on an inactive object and activates it once its fields are set. The points
  // become marker objects here; the path offered by the step is not used for this hint.
  Ref<HintMovePath> MovePathHint(const std::vector<Vector3>& points) {
    graphic = Engine::SceneObject::Create("Picture")->AddComponent<SpirteHintGraphic>();
    auto object = Engine::SceneObject::Create("Hint", nullptr, false);
    auto hint = object->AddComponent<HintMovePath>();
    for (const auto& p : points) {
      auto marker = Engine::SceneObject::Create("Marker");
      marker->GetTransform().SetPosition(p);
      hint->point.push_back(marker);
    }
    hint->hintedAction = step;
    hint->hintGraphic = graphic;
    hint->moveDuration = 1.0f;
    object->SetActive(true);
    return hint;
  }
  bool Shown() const { return graphic->GetSceneObject().ActiveSelf(); }
  float PictureX() const { return graphic->GetTransform().Position().x; }
  // Completes the hinted step within the call, but a running hint notices at its next check, so
  // callers step a frame before expecting the run to end.
  void DoStep() { ASSERT_TRUE(step->Execute({}).IsCompletedSuccessfully()); }

  void SetUp() override {
    LevelFlowTest::SetUp();
    step = Engine::SceneObject::Create("Step")->AddComponent<PathStep>();
  }

  Ref<PathStep> step;
  Ref<SpirteHintGraphic> graphic;
  Engine::CancellationTokenSource source;
  TestSupport::FingerScript fingers;
};

TEST_F(PathHintTest, MovePathLoopsHidesWhileAFingerIsDownAndCleansUpWhenTheStepIsDone) {
  auto hint = MovePathHint({{0, 0, 0}, {10, 0, 0}});
  auto run = hint->Execute(source.Token());
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(PictureX(), 0.0f);
  StepSeconds(0.5, kDt);
  const float halfway = PictureX();
  // Any place between the ends will do, because the helper sets no ease and the exact position is
  // therefore not fixed by this test.
  EXPECT_GT(halfway, 1.0f);
  EXPECT_LT(halfway, 10.0f);
  fingers.Press(0, {100, 100}).Step(kDt);
  EXPECT_FALSE(Shown());
  // Twenty frames are exactly one pass, so the loop comes back to where it was. The press used one
  // extra frame, about 0.5 units at constant speed over ten units, which the tolerance of 0.6
  // allows.
  fingers.Hold(20, kDt);
  EXPECT_NEAR(PictureX(), halfway, 0.6f) << "the motion goes on while hidden: one pass later";
  fingers.Release(0).Step(kDt);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Debug, "try"));

  // Released after the step is done but before the run's next check: stays hidden.
  fingers.Press(0, {100, 100}).Step(kDt);
  // The step is completed while the finger is still down, so the release that follows has to look
  // at the step's state before showing the picture.
  DoStep();
  fingers.Release(0).Step(kDt);
  EXPECT_FALSE(Shown());
  StepFrames(1, kDt);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Debug, "finally"));
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Info, "finally"));
  fingers.Press(0, {1, 1}).Step(kDt).Release(0).Step(kDt);
  EXPECT_FALSE(Shown()) << "the handlers are gone";
}

TEST_F(PathHintTest, MovePathCancelledCleansUpAndPassesTheCancellationOn) {
  auto hint = MovePathHint({{0, 0, 0}, {10, 0, 0}});
  auto run = hint->Execute(source.Token());
  StepSeconds(0.3, kDt);
  source.Cancel();
  // The run polls for its end, so one frame is needed before the cancellation and its clean-up can
  // be seen.
  StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);

  // Run again: the motion is set up afresh from the first point.
  Engine::CancellationTokenSource again;
  auto second = hint->Execute(again.Token());
  EXPECT_FLOAT_EQ(PictureX(), 0.0f);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 1);
  // Ends the second run too, so that its loop is not left waiting when the test finishes.
  again.Cancel();
}

TEST_F(PathHintTest, DisposeKillsTheLoopItStartedAndNothingElse) {
  auto hint = MovePathHint({{0, 0, 0}, {10, 0, 0}});
  auto run = hint->Execute(source.Token());
  // Someone else's tween on the picture component.
  float other = 0.0f;
  // Shares its target with the hint's component, so a clean-up that killed every tween on that
  // target would take this one too. Its ten-second length keeps it alive through all the checks
  // below.
  const Engine::Tween unrelated = Engine::Tween::To(
      Ref<Engine::Object>(graphic), [&] { return other; }, [&](float v) { other = v; }, 1.0f, 10.0f);
  StepSeconds(0.3, kDt);
  // The token is not cancelled yet, so what stops the loop and hides the picture here is Dispose
  // alone.
  hint->Dispose();
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Debug, "disposeeee"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 1);
  EXPECT_TRUE(unrelated.IsActive());
  const float x = PictureX();
  StepSeconds(0.5, kDt);
  EXPECT_FLOAT_EQ(PictureX(), x) << "the loop is dead";
  source.Cancel();
}

TEST_F(PathHintTest, AnEmptyPathFailsWithAClearErrorAndLeavesNoHandlers) {
  auto hint = MovePathHint({});
  // The picture is switched on by hand so that the hidden state checked at the end cannot simply
  // be its starting state.
  graphic->GetSceneObject().SetActive(true);
  auto run = hint->Execute(source.Token());
  // The failure comes out of Execute directly, with no frame stepped in between.
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_THROW(run.GetResult(), std::out_of_range);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "has no path to show"));
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
  fingers.Press(0, {1, 1}).Step(kDt).Release(0).Step(kDt);
  EXPECT_FALSE(Shown()) << "no handler shows it again";
}

class OldPathHintTest : public PathHintTest {
 protected:
  // The step's points must be set before this call, because the hint copies them as its object
  // becomes active. Later changes to the step do not reach it.
  Ref<ShowHintPathOldMechanic> OldHint() {
    sprite = Engine::SceneObject::Create("Picture")->AddComponent<Engine::SpriteRenderer>();
    auto object = Engine::SceneObject::Create("Hint", nullptr, false);
    auto hint = object->AddComponent<ShowHintPathOldMechanic>();
    hint->hintedAction = step;
    hint->renderer = sprite;
    hint->moveDuration = 1.0f;
    hint->fadeDuration = 0.5f;
    object->SetActive(true);
    return hint;
  }
  Ref<Engine::SpriteRenderer> sprite;
};

TEST_F(OldPathHintTest, EveryPassEndsFadedAndStartsOpaqueAtTheFirstPoint) {
  // The corner makes the path 20 units long, and its end differs from its start in both x and y,
  // so the two are easy to tell apart.
  step->points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  auto hint = OldHint();
  EXPECT_FALSE(sprite->Enabled()) << "hidden from creation";
  ASSERT_EQ(hint->path.size(), 3u);
  auto run = hint->Execute(source.Token());
  EXPECT_TRUE(sprite->Enabled());
  EXPECT_EQ(sprite->GetTransform().Position(), Vector3(0, 0, 0));
  StepSeconds(1.0, kDt);
  EXPECT_NEAR(sprite->GetTransform().Position().y, 10.0f, 0.01f);
  // A pass is one second of moving plus half a second of fading. At 1.4 s the fade is four fifths
  // done, which at an even rate leaves alpha near 0.2.
  StepSeconds(0.4, kDt);
  EXPECT_LT(sprite->GetColor().a, 0.3f) << "fading at the end of the pass";
  // At 1.6 s the next pass is 0.1 s old, so the picture is opaque again and close to the first
  // point.
  StepSeconds(0.2, kDt);
  EXPECT_GT(sprite->GetColor().a, 0.99f) << "the next pass starts opaque";
  EXPECT_LT(sprite->GetTransform().Position().y, 1.0f);

  fingers.Press(0, {5, 5}).Step(kDt);
  EXPECT_FALSE(sprite->Enabled());
  fingers.Release(0).Step(kDt);
  EXPECT_TRUE(sprite->Enabled());

  DoStep();
  StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(sprite->Enabled());
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
}

TEST_F(OldPathHintTest, AStepWithoutAPathFailsTheRunAndLeavesNoHandlers) {
  // Cleared before the hint is created. Creation goes through without a path, and the error
  // appears only when the hint is executed.
  step->points.clear();
  auto hint = OldHint();
  auto run = hint->Execute(source.Token());
  EXPECT_THROW(run.GetResult(), std::out_of_range);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "has no path to show"));
  fingers.Press(0, {1, 1}).Step(kDt).Release(0).Step(kDt);
  EXPECT_FALSE(sprite->Enabled());
}

TEST_F(OldPathHintTest, ThePathIsThePatternEraseStepsCheckMarkersTakenOnce) {
  auto markers = Engine::SceneObject::Create("Checks");
  for (const Vector3& p : {Vector3(1, 2, 0), Vector3(3, 4, 0)})
    Engine::SceneObject::Create("Check", &markers->GetTransform())->GetTransform().SetPosition(p);
  auto patternObject = Engine::SceneObject::Create("Pattern", nullptr, false);
  auto pattern = patternObject->AddComponent<Games::Mechanics::Erase::DeletePattern>();
  pattern->pointRoot = Engine::RefTo(&markers->GetTransform());
  // The pattern is activated before the hint exists, so its points are ready when the hint reads
  // them on its own activation.
  patternObject->SetActive(true);

  sprite = Engine::SceneObject::Create("Picture")->AddComponent<Engine::SpriteRenderer>();
  auto object = Engine::SceneObject::Create("Hint", nullptr, false);
  auto hint = object->AddComponent<ShowHintPathOldMechanic>();
  hint->hintedAction = pattern;
  hint->renderer = sprite;
  object->SetActive(true);
  EXPECT_EQ(hint->path, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
  // Moving a marker afterwards separates a copied path from a live view of the markers: the hint
  // keeps (1, 2, 0).
  markers->GetTransform().GetChild(0).SetPosition({9, 9, 0});
  EXPECT_EQ(hint->path.front(), Vector3(1, 2, 0)) << "read once, at creation";
}

}  // namespace
