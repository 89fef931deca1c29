/*
 * Checks how choice steps judge button presses before, during and after their run. A press reaches
 * the step through the answer that holds the button; the step then vibrates, opens a panel, plays
 * a timeline or lets its run end, depending on whether it is running and on the answer's flags.
 * Runs end by polling a trigger, so a frame has to be stepped between the cause and the completed
 * task. The fixture keeps the buttons and panels of the latest question it built.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/quiz/choice_steps.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Quiz;
using Engine::CancellationTokenSource;
using Engine::Ref;
using Engine::Vector3;

class QuizTest : public TestSupport::VisualFlowTest {
 protected:
  // Starts at scale zero, the hidden state, so a panel that pops open can be recognised by its
  // scale reaching 1.
  Ref<Engine::Transform> Panel(const std::string& name) {
    auto panel = Node(name);
    panel->GetTransform().SetLocalScale(Vector3(0.0f));
    return Engine::RefTo(&panel->GetTransform());
  }

  // A step with a correct and a wrong answer button below it, built inactive and then created at
  // once, as a template is.
  template <class StepType>
  Ref<StepType> ChoiceWithAnswers() {
    // The root stays inactive until the answers, their buttons and the popups are linked, so the
    // step does not wake up half configured.
    auto root = Node("question", {}, false);
    for (const bool isCorrect : {true, false}) {
      auto button = Node(isCorrect ? "right" : "wrong", root);
      auto answer = button->AddComponent<Answer>();
      answer->answerBtn = button->AddComponent<Engine::Button>();
      answer->correct = isCorrect;
      (isCorrect ? right : wrong) = answer->answerBtn;
    }
    auto step = root->AddComponent<StepType>();
    // The fixture keeps the same panels as the step, and a later call replaces them together with
    // the buttons.
    step->wrongAnswerPopup = wrongPanel = Panel("wrong panel");
    step->noProvePopup = notYetPanel = Panel("not yet panel");
    root->SetActive(true);
    return step;
  }

  static float ScaleOf(const Ref<Engine::Transform>& t) { return t->LocalScale().x; }

  Ref<Engine::Button> right;
  Ref<Engine::Button> wrong;
  Ref<Engine::Transform> wrongPanel;
  Ref<Engine::Transform> notYetPanel;
  CancellationTokenSource source;
};

// The same flow for both steps; only the counting step sounds a wrong answer.
TEST_F(QuizTest, RightAndWrongAnswerFlow) {
  for (const bool counting : {false, true}) {
    SCOPED_TRACE(counting ? "CountsNumber" : "MakeChoice");
    // Both passes share the recorders, so counts from the first would otherwise leak into the
    // second.
    Audio().played.clear();
    Vibration().defaultPulses = 0;
    Ref<ChoiceStep> step = counting ? Ref<ChoiceStep>(ChoiceWithAnswers<CountsNumber>())
                                    : Ref<ChoiceStep>(ChoiceWithAnswers<MakeChoice>());
    ASSERT_EQ(step->Answers().size(), 2U);

    // Before the step is reached: the not-yet panel, and no completion later.
    right->Press();
    EXPECT_EQ(Vibration().defaultPulses, 1);
    StepSeconds(0.15, 0.05f);
    EXPECT_FLOAT_EQ(ScaleOf(notYetPanel), 1.0f);
    EXPECT_FALSE(step->CompleteTrigger());

    auto run = step->Execute(source.Token());
    EXPECT_TRUE(step->Running());
    wrong->Press();
    EXPECT_EQ(Vibration().defaultPulses, 2);
    EXPECT_EQ(Audio().played, counting ? std::vector<std::string>{"SFX_Wrong"} : std::vector<std::string>{});
    StepSeconds(0.15, 0.05f);
    EXPECT_FLOAT_EQ(ScaleOf(wrongPanel), 1.0f);
    // Timeline since the wrong press: open by 0.15 s, still open at 1.05 s, closed again by 1.3 s.
    StepSeconds(0.9, 0.05f);
    EXPECT_FLOAT_EQ(ScaleOf(wrongPanel), 1.0f);  // held for a second
    StepSeconds(0.25, 0.05f);
    EXPECT_FLOAT_EQ(ScaleOf(wrongPanel), 0.0f);
    EXPECT_FALSE(run.IsCompleted());

    right->Press();
    StepFrames(1, 0.05f);
    ASSERT_TRUE(run.IsCompleted());
    // A failed run also counts as completed; asking for the result would rethrow its error.
    EXPECT_NO_THROW(run.GetResult());
    EXPECT_FALSE(step->Running());
    StepSeconds(0.25, 0.05f);
    EXPECT_FLOAT_EQ(right->GetTransform().LocalScale().x, 0.0f);  // the answers shrank away

    // No longer heard.
    const int pulses = Vibration().defaultPulses;
    wrong->Press();
    EXPECT_EQ(Vibration().defaultPulses, pulses);
  }
}

// Execute keeps a trigger that was set beforehand, but the run does not end inside the call: the
// trigger is looked at on a frame, so one has to pass.
TEST_F(QuizTest, TriggerSetBeforeTheRunEndsAtTheFirstPoll) {
  auto step = ChoiceWithAnswers<MakeChoice>();
  step->SetCompleteTrigger(true);
  auto run = step->Execute(source.Token());
  EXPECT_FALSE(run.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(QuizTest, AnswersLeftSubscribedAfterACancelledRunNeverReachADestroyedStep) {
  auto step = ChoiceWithAnswers<MakeChoice>();
  auto run = step->Execute(source.Token());
  source.Cancel();
  StepFrames(1);
  ASSERT_TRUE(run.IsCanceled());
  // Still heard, and still judged as running.
  wrong->Press();
  EXPECT_EQ(Vibration().defaultPulses, 1);
  StepSeconds(0.15, 0.05f);
  // The wrong-answer panel opens only for a step judged as running; before a run it would be the
  // not-yet panel.
  EXPECT_FLOAT_EQ(ScaleOf(wrongPanel), 1.0f);

  // Only the step component goes. The buttons live on, so the presses below still raise their
  // events, and the unchanged pulse count shows that no handler of the dead step answers.
  Engine::Object::DestroyImmediate(step);
  right->Press();
  wrong->Press();
  EXPECT_EQ(Vibration().defaultPulses, 1);
}

TEST_F(QuizTest, TimelineChoicePlaysTheTimelineOfTheTappedAnswer) {
  auto root = Node("question", {}, false);
  // Gives each timeline its own probe as the starting action, so the probe's run count tells how
  // often that timeline was played.
  auto makeTimeline = [&](const std::string& name) {
    auto probe = Step<Probe>(name + " script");
    auto timeline = Node(name)->AddComponent<VisualFlow::Timelines::Timeline>();
    timeline->startingAction = probe;
    return std::make_pair(timeline, probe);
  };
  auto [trueTimeline, trueProbe] = makeTimeline("true");
  auto [falseTimeline, falseProbe] = makeTimeline("false");
  struct Button {
    bool isTrue, isFalse;
    Ref<Engine::Button> button;
  } buttons[] = {{true, false, {}}, {false, true, {}}, {false, false, {}}};
  // Taken by reference, because the loop stores each created button back into the table for the
  // presses below.
  for (auto& b : buttons) {
    auto object = Node("answer", root);
    auto answer = object->AddComponent<AnswerTimeline>();
    answer->answerBtn = b.button = object->AddComponent<Engine::Button>();
    answer->btnTrue = b.isTrue;
    answer->btnFalse = b.isFalse;
  }
  auto step = root->AddComponent<MakeChoiceTimeLine>();
  step->choiceTrue = trueTimeline;
  step->choiceFalse = falseTimeline;
  root->SetActive(true);
  ASSERT_EQ(step->Answers().size(), 3U);

  // Before the run a tap clears a trigger set from outside.
  step->SetCompleteTrigger(true);
  buttons[0].button->Press();
  EXPECT_FALSE(step->CompleteTrigger());
  EXPECT_EQ(trueProbe->runs, 0);

  auto run = step->Execute(source.Token());
  buttons[0].button->Press();
  buttons[1].button->Press();
  buttons[2].button->Press();  // neither: only vibrates
  EXPECT_EQ(trueProbe->runs, 1);
  EXPECT_EQ(falseProbe->runs, 1);
  // One pulse from the press before the run and three from the presses during it, including the
  // answer with neither flag.
  EXPECT_EQ(Vibration().defaultPulses, 4);

  step->SetCompleteTrigger(true);
  StepFrames(1);
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_FALSE(step->Running());

  // The draw picks one of two fixed values, not a number from a range between them, so a single
  // call may give either.
  const float drawn = step->RandomFloat();
  EXPECT_TRUE(drawn == 2.0f || drawn == -2.0f);
}

}  // namespace
