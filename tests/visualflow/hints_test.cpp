/*
 * Checks the two hint steps: one opens a dialog with localized text, the other moves a pointer
 * along the path of the step it hints at. The fixture registers a recognizable localization and a
 * recording dialog, and builds path hints whose pointer is a recording graphic. A path hint reads
 * its path when its object is switched on, shows the pointer and starts a tween in Execute, and
 * ends when the hinted step is solved or the token is cancelled. Fingers hide and show the pointer
 * meanwhile, so tests also touch the screen afterwards to prove the handlers are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tween/tween.hpp"
#include "kel/localization/localization_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/hints/show_hint_path.hpp"
#include "visualflow/hints/show_text_hint.hpp"

namespace {

using namespace VisualFlowTests;
using Engine::CancellationTokenSource;
using Engine::Ref;
using Engine::Vector3;
using TestSupport::RecordingNotificationOkDialog;
using VisualFlow::Actions::VisualAction;
using VisualFlow::Hints::BaseHint;
using VisualFlow::Hints::BaseHintGraphic;
using VisualFlow::Hints::ShowHintPath;
using VisualFlow::Hints::ShowTextHint;
using VisualFlow::Services::DialogId;
using VisualFlow::Services::NotificationOkDialog;

// The added prefix shows that a text went through localization and was not passed on as a bare id.
class PrefixLocalization final : public Kel::Localization::NullLocalizationService {
 public:
  using NullLocalizationService::GetLocalizedString;
  std::string GetLocalizedString(std::string_view id) override { return "text of " + std::string(id); }
};

class RecordingGraphic final : public BaseHintGraphic {
 public:
  void SetActive(bool value) override { active = value; }
  void SetColor(const Engine::Color&) override {}
  // It starts true, so a false value right after setup proves that the hint hid the pointer
  // itself.
  bool active = true;
};

// A step the player solves when the test sets its trigger, with a path to hint.
class PathStep final : public TriggeredStep, public VisualFlow::Actions::IPathHint {
 public:
  // A straight line along x, so the pointer's x alone tells how far it has come.
  std::vector<Vector3> Path() const override { return {{0, 0, 0}, {10, 0, 0}}; }
};

class HintsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Kel::Services::ServiceLocator::Register<Kel::Localization::ILocalizationService>(
        std::make_shared<PrefixLocalization>());
    Dialogs().AddDialogData<NotificationOkDialog, RecordingNotificationOkDialog>(DialogId::Hint);
  }

  // A path hint set up as a template would be: fields first, then the object's creation.
  template <class Hinted>
  Ref<ShowHintPath> PathHintOver(const Ref<Hinted>& hinted) {
    // The pointer has an object of its own, so it can still be inspected after the hint's object
    // is destroyed.
    graphic = Node("pointer")->AddComponent<RecordingGraphic>();
    auto object = Node("hint", {}, false);
    auto hint = object->AddComponent<ShowHintPath>();
    hint->hintedAction = hinted;
    hint->hintGraphic = graphic;
    hint->moveDuration = 1.0f;
    // Activation comes last because the hint takes the path from `hintedAction` and hides the
    // graphic at that point. Fields set later would miss it.
    object->SetActive(true);
    return hint;
  }

  float PointerX() const { return graphic->GetTransform().Position().x; }

  Ref<RecordingGraphic> graphic;
  CancellationTokenSource source;
};

TEST_F(HintsTest, CompletedReadsTheHintedStepThroughTheHintAndTheOwnRunThroughTheAction) {
  auto step = Step<TriggeredStep>("step");
  auto hint = Step<ShowTextHint>("hint");
  hint->hintedAction = step;
  // The two base classes answer Completed differently, so the type of the reference chooses the
  // question: the hint asks about the hinted step, the action about its own run.
  const BaseHint& asHint = *hint;
  const VisualAction& asAction = *hint;

  EXPECT_FALSE(asHint.Completed());
  auto hintRun = hint->Execute({});
  EXPECT_TRUE(hintRun.IsCompleted());
  EXPECT_TRUE(asAction.Completed());  // its own run ended
  EXPECT_FALSE(asHint.Completed());   // the step is not solved yet

  auto stepRun = step->Execute({});
  step->SetCompleteTrigger(true);
  StepFrames(1);
  ASSERT_TRUE(stepRun.IsCompleted());
  EXPECT_TRUE(asHint.Completed());

  // The trigger is cleared first so that the second run has to wait instead of finishing at once.
  step->SetCompleteTrigger(false);
  auto again = step->Execute({});
  EXPECT_FALSE(asHint.Completed());  // running again
  EXPECT_TRUE(asAction.Completed());
  source.Cancel();
}

TEST_F(HintsTest, TextHintShowsTheHintDialogOnceWithTheLocalizedText) {
  auto hint = Step<ShowTextHint>("hint");
  hint->hintTextId = "hint_level_3";
  auto first = hint->Execute({});
  // The dialog of the first run is still open, so the second run completes without opening
  // another.
  auto second = hint->Execute({});
  ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
  EXPECT_NO_THROW(second.GetResult());
  ASSERT_EQ(Dialogs().spawns.size(), 1U);
  auto dialog = Dialogs().spawns[0].dialog.As<RecordingNotificationOkDialog>();
  EXPECT_EQ(dialog->Id(), DialogId::Hint);
  EXPECT_EQ(dialog->content, "text of hint_level_3");
  EXPECT_EQ(dialog->shows, 1);

  // Once the player closed it, the next hint opens a new one.
  dialog->Hide();
  auto third = hint->Execute({});
  EXPECT_EQ(Dialogs().spawns.size(), 2U);

  // Without dialog data the manager's failure is the run's.
  Kel::Services::ServiceLocator::Register<VisualFlow::Services::DialogManager>(
      Node("empty manager")->AddComponent<TestSupport::RecordingDialogManager>().Lock());
  // The new manager has no data for the hint dialog. The exception is stored in the run and comes
  // out at GetResult, not at the call to Execute.
  auto failing = hint->Execute({});
  ASSERT_TRUE(failing.IsCompleted());
  EXPECT_THROW(failing.GetResult(), std::invalid_argument);
}

TEST_F(HintsTest, PathHintLoopsBlinksWithFingersAndStopsWhenTheStepIsSolved) {
  auto step = Step<PathStep>("step");
  auto hint = PathHintOver(step);
  EXPECT_FALSE(graphic->active);
  EXPECT_EQ(hint->path.size(), 2U);

  auto run = hint->Execute(source.Token());
  EXPECT_TRUE(graphic->active);
  EXPECT_FLOAT_EQ(PointerX(), 0.0f);
  // Half of a one-second pass. The bounds are wide because the exact place depends on how the
  // movement is eased.
  StepSeconds(0.5, 0.05f);
  const float halfway = PointerX();
  EXPECT_GT(halfway, 1.0f);
  EXPECT_LT(halfway, 10.0f);
  StepSeconds(1.0, 0.05f);  // one more pass: back at the same place
  EXPECT_NEAR(PointerX(), halfway, 0.05f);

  TestSupport::FingerScript fingers;
  fingers.Press(0, {100, 100}).Step();
  EXPECT_FALSE(graphic->active);
  fingers.Release(0).Step();
  EXPECT_TRUE(graphic->active);

  // The step starts only now, so the loop above ran against an unsolved step. The two frames leave
  // room for the step to finish and for the hint to see it.
  auto stepRun = step->Execute({});
  step->SetCompleteTrigger(true);
  StepFrames(2);
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_NO_THROW(run.GetResult());
  EXPECT_FALSE(graphic->active);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
  // A lifted finger would show the pointer again if the hint still listened.
  fingers.Press(0, {100, 100}).Step().Release(0).Step();
  EXPECT_FALSE(graphic->active);
}

TEST_F(HintsTest, PathHintTweenDiesWithTheHintObject) {
  auto step = Step<PathStep>("step");
  auto hint = PathHintOver(step);
  auto run = hint->Execute(source.Token());
  StepSeconds(0.3, 0.05f);
  ASSERT_EQ(Engine::Tweens::ActiveCount(), 1);
  Engine::Object::DestroyImmediate(Engine::RefTo(&hint->GetSceneObject()));
  // Remembered right after the destruction; a tween that outlived its hint would move the pointer
  // on from here.
  const float x = PointerX();
  StepSeconds(0.3, 0.05f);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
  EXPECT_FLOAT_EQ(PointerX(), x);
  EXPECT_FALSE(graphic->active);
  TestSupport::FingerScript().Press(0, {1, 1}).Step().Release(0).Step();
  EXPECT_FALSE(graphic->active);
}

TEST_F(HintsTest, PathHintOverASolvedStepShowsForOneFrameOnly) {
  auto step = Step<PathStep>("step");
  step->SetCompleteTrigger(true);
  auto stepRun = step->Execute({});
  StepFrames(1);
  ASSERT_TRUE(step->Completed());
  auto hint = PathHintOver(step);
  auto run = hint->Execute(source.Token());
  // The pointer shows even though the step is already solved, because Execute shows it first and
  // the solved state ends the run a frame later.
  EXPECT_TRUE(graphic->active);
  EXPECT_FLOAT_EQ(PointerX(), 0.0f);
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(graphic->active);
}

TEST_F(HintsTest, CancelledPathHintHidesItsPointerAndCompletes) {
  auto step = Step<PathStep>("step");
  auto hint = PathHintOver(step);
  auto run = hint->Execute(source.Token());
  StepFrames(3);
  source.Cancel();
  StepFrames(1);
  ASSERT_TRUE(run.IsCompleted());
  // The hint treats a cancellation as a normal end, so reading the result does not throw.
  EXPECT_NO_THROW(run.GetResult());
  // The cast asks about the hint's own run; through BaseHint the answer would concern the step,
  // which is not solved.
  EXPECT_TRUE(static_cast<const VisualAction&>(*hint).Completed());
  EXPECT_FALSE(graphic->active);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
}

TEST_F(HintsTest, PathHintWithoutAPathFailsAndLeavesNoFingerHandlers) {
  // This step offers no path, so the hint's list stays empty and reading its first point fails
  // inside Execute.
  auto step = Step<TriggeredStep>("step without a path");
  auto hint = PathHintOver(step);
  EXPECT_TRUE(hint->path.empty());
  auto run = hint->Execute(source.Token());
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_THROW(run.GetResult(), std::out_of_range);
  EXPECT_FALSE(graphic->active);
  // Later touches of the level must not bring back a pointer that has nowhere to go.
  TestSupport::FingerScript().Press(0, {1, 1}).Step().Release(0).Step();
  EXPECT_FALSE(graphic->active);
}

}  // namespace
