/*
 * Drives a pattern-erasing step with scripted finger strokes and checks when its run completes,
 * then tests a condition over lists of erase steps. The stroke tests start a run with Execute,
 * move a finger across check boxes and wrong boxes, and read the outcome from the run, the boxes'
 * Done flags and the eraser's target. The target serves as an identity: a wiped trail shows up as
 * a different target, so it is saved before the event under test. A first run ends on a finger
 * lift once the boxes are done, provided that stroke has not touched a wrong box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/tasks/cancellation.hpp"
#include "games/mechanics/erase/delete_pattern.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Games::Mechanics::Erase::DeletePattern;
using TestSupport::FingerScript;
using VisualFlow::Erasing::Eraser;
using VisualFlow::Erasing::EraserBrush;

// A pattern of three check boxes, half a unit across, on the x axis at -1, 0 and 1, and one wrong
// box at (0, 1.5) that takes the check-box size. Through the main camera (1080 x 1920, size 5) a
// unit is 192 pixels and the origin is the screen centre, so the boxes sit at x = 348, 540 and
// 732 on the row y = 960, the wrong box at (540, 1248).
class DeletePatternTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();

    auto overlay = SceneObject::Create("Overlay");
    eraser = overlay->AddComponent<Eraser>();
    auto drawing = SceneObject::Create("DrawingCamera", &overlay->GetTransform());
    eraser->drawingCamera = drawing->AddComponent<Engine::Camera>();
    eraser->drawingCamera->SetClearFlags(Engine::CameraClearFlags::Nothing);
    eraser->brushAreaRoot = SceneObject::Create("BrushArea", &overlay->GetTransform(), false);
    // Hidden from the start, as in a level template: its component has not woken yet.
    brush = SceneObject::Create("BrushPicture", nullptr, false)->AddComponent<EraserBrush>();

    auto points = SceneObject::Create("Points");
    for (float x : {-1.0f, 0.0f, 1.0f})
      SceneObject::Create("Point", &points->GetTransform())->GetTransform().SetPosition({x, 0, 0});
    auto wrong = SceneObject::Create("Wrong");
    SceneObject::Create("WrongPoint", &wrong->GetTransform())->GetTransform().SetPosition({0, 1.5f, 0});

    auto stepObject = SceneObject::Create("Step");
    // The step's object stays inactive while its fields are assigned, so the component wakes with
    // the eraser, roots and box size already in place.
    stepObject->SetActive(false);
    step = stepObject->AddComponent<DeletePattern>();
    step->eraser = eraser;
    step->eraserBrush = brush;
    step->pointRoot = points->TransformRef();
    step->wrongPointRoot = wrong->TransformRef();
    // Half a unit is 96 pixels, so a box reaches 48 pixels either side of its centre: 300 to 396,
    // 492 to 588 and 684 to 780 along the row. The stroke ends used below are chosen from these
    // edges.
    step->checkBoxSize = {0.5f, 0.5f, 1.0f};
    stepObject->SetActive(true);
  }

  // A stroke along the box row from screen x `from` to `to`, released at its end.
  void Stroke(float from, float to) { fingers.Press(0, {from, 960}).Step().Drag(0, {to, 960}, 40).Release(0).Step(); }

  Ref<Eraser> eraser;
  Ref<EraserBrush> brush;
  Ref<DeletePattern> step;
  FingerScript fingers;
};

TEST_F(DeletePatternTest, CrossedBoxesStayCrossedAcrossStrokesAndTheLastFingerUpCompletes) {
  auto run = step->Execute({});
  EXPECT_EQ(step->Path().size(), 3u);
  const auto firstTrail = eraser->Target();
  ASSERT_TRUE(firstTrail);

  // Ending at 600 passes the right edge of the middle box (588) and stops short of the last one
  // (684), so exactly two boxes get crossed.
  fingers.Press(0, {300, 960}).Step().Drag(0, {600, 960}, 30);
  EXPECT_TRUE(eraser->brushAreaRoot->ActiveSelf()) << "the eraser's brush draws during a stroke";
  EXPECT_TRUE(brush->GetSceneObject().ActiveSelf());
  // The finger is 60 pixels right of the screen centre, which is 0.3125 units.
  EXPECT_NEAR(eraser->brushTrans->Position().x, (600.0f - 540.0f) / 192.0f, 1e-3f) << "on the erase centre";
  EXPECT_LT(brush->GetTransform().Position().x, eraser->brushTrans->Position().x) << "the picture trails";
  fingers.Release(0).Step();

  EXPECT_FALSE(run.IsCompleted()) << "the box at x = 1 was missed";
  EXPECT_TRUE(step->bounds[0].Done());
  EXPECT_TRUE(step->bounds[1].Done());
  EXPECT_FALSE(step->bounds[2].Done());
  EXPECT_NE(eraser->Target(), firstTrail) << "the unfinished trail is wiped";
  EXPECT_FALSE(brush->GetSceneObject().ActiveSelf());

  // Saved again because the first lift has already replaced the target; comparing with firstTrail
  // would pass even if the end of the step wiped nothing.
  const auto secondTrail = eraser->Target();
  // 700 to 760 lies inside the last box (684 to 780) and touches neither of the others, so
  // completion here depends on the first two having kept their Done flags.
  Stroke(700, 760);
  StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_TRUE(step->Completed());
  EXPECT_NE(eraser->Target(), secondTrail) << "the trail is wiped when the step ends";
}

TEST_F(DeletePatternTest, AWrongBoxVoidsTheRestOfItsStrokeOnly) {
  auto run = step->Execute({});
  EXPECT_EQ(step->wrongBounds.size(), 1u);
  EXPECT_EQ(step->wrongBounds[0].Bounds().Size(), step->checkBoxSize) << "an unset wrong size takes the check size";

  // Starting on the wrong box: nothing of the stroke counts, not even the boxes it crosses later.
  fingers.Press(0, {540, 1248}).Step().Drag(0, {300, 960}, 20).Drag(0, {780, 960}, 40).Release(0).Step();
  StepFrames(1);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_FALSE(step->bounds[0].Done());

  // Crossing every box and then touching the wrong one: the stroke is void, the boxes stay done.
  fingers.Press(0, {300, 960}).Step().Drag(0, {780, 960}, 40).Drag(0, {540, 1248}, 20).Release(0).Step();
  StepFrames(1);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(step->CheckComplete());

  // Any later stroke outside the wrong box completes.
  Stroke(900, 950);
  StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(DeletePatternTest, ACancelledRunIsLoggedAndEndsAsCompleted) {
  Engine::CancellationTokenSource source;
  auto run = step->Execute(source.Token());
  // The finger is still down when the token is cancelled, so the clean-up is tested in the middle
  // of a stroke, with a trail on the target.
  fingers.Press(0, {300, 960}).Step().Drag(0, {400, 960}, 10);
  const auto trail = eraser->Target();
  source.Cancel();
  StepFrames(1);

  ASSERT_TRUE(run.IsCompleted());
  EXPECT_NO_THROW(run.GetResult()) << "the cancellation stays inside the step";
  EXPECT_TRUE(step->Completed());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "The operation was canceled.\n"));
  EXPECT_NE(eraser->Target(), trail) << "cleaned up as on any way out";

  // The flag is compared with its own earlier value, as the point is that the lift no longer
  // reaches the step, not which value cancellation leaves behind.
  const bool wasDown = step->fingerDown;
  fingers.Release(0).Step();
  EXPECT_EQ(step->fingerDown, wasDown) << "its handlers are gone";
}

TEST_F(DeletePatternTest, ARepeatedRunBuildsItsBoxesAfresh) {
  auto first = step->Execute({});
  // Runs from the left edge of the first box to the right edge of the last, finishing the pattern
  // in one stroke.
  Stroke(300, 780);
  StepFrames(1);
  ASSERT_TRUE(first.IsCompleted());

  // No finger moves during this run. The counts below stay at three and one because the box lists
  // are rebuilt; appending would give six and two.
  auto second = step->Execute({});
  StepFrames(1);
  EXPECT_TRUE(second.IsCompleted()) << "the completion flag carries over";
  EXPECT_EQ(step->bounds.size(), 3u);
  EXPECT_EQ(step->wrongBounds.size(), 1u);
}

TEST_F(DeletePatternTest, WithoutMarkersTheFirstUpdateOutsideWrongBoxesIsEnough) {
  // The search returns the root's own transform too, so the root is skipped and stays valid for
  // Execute. Immediate destruction matters because the boxes are built from these children right
  // afterwards.
  for (auto& child : step->pointRoot->GetSceneObject().GetComponentsInChildren<Engine::Transform>(true))
    if (child.Get() != step->pointRoot.Get()) Engine::Object::DestroyImmediate(child->SceneObjectRef());
  auto run = step->Execute({});
  Stroke(100, 120);
  StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(DeletePatternTest, WithoutAnEraserTheRunFailsBeforeListening) {
  step->eraser = {};
  // The failure is stored in the run instead of leaving Execute, so it surfaces when GetResult is
  // called. The later press must leave fingerDown false, since no touch handler was attached.
  auto run = step->Execute({});
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_THROW(run.GetResult(), Engine::NullReferenceException);
  fingers.Press(0, {300, 960}).Step();
  EXPECT_FALSE(step->fingerDown);
}

}  // namespace

namespace {

using Games::Mechanics::Erase::IsDeleteAllCorrectTarget;
using VisualFlow::Erasing::SmoothDelete;

class IsDeleteAllCorrectTargetTest : public TestSupport::VisualFlowTest {};

// One rubbed correct target is enough, and the untouched ones beside it do not matter. In the last
// case the second correct target is rubbed, but so is the second decoy, so the condition fails.
// With both lists empty nothing has been rubbed, and it fails as well.
TEST_F(IsDeleteAllCorrectTargetTest, TheFirstRubbedCorrectTargetDecidesAndAnyRubbedDecoyVetoes) {
  // A smooth-erase step whose progress reads as rubbed (1) or untouched (0).
  auto step = [](bool rubbed) {
    auto object = SceneObject::Create("Erase");
    auto progress = object->AddComponent<Engine::EraseProgress>();
    if (rubbed) progress->MarkFilled();
    auto erase = object->AddComponent<SmoothDelete>();
    erase->eraseProgress = progress;
    return erase;
  };
  // The inner braces list elements: {false} is one untouched target, not an empty list or a size.
  const struct {
    std::vector<bool> correct, fake;
    bool holds;
  } cases[] = {
      {{}, {}, false},
      {{false, false}, {}, false},
      {{false, true}, {}, true},
      {{true, false}, {false}, true},
      {{false, true}, {false, true}, false},
  };
  for (const auto& c : cases) {
    auto condition = SceneObject::Create("Condition")->AddComponent<IsDeleteAllCorrectTarget>();
    for (bool rubbed : c.correct) condition->correctDeletes.push_back(step(rubbed));
    for (bool rubbed : c.fake) condition->fakeDeletes.push_back(step(rubbed));
    EXPECT_EQ(condition->Check(), c.holds) << c.correct.size() << " correct, " << c.fake.size() << " decoys";
  }
}

}  // namespace
