/*
 * Plays a whole level from JSON and checks what it shows, sounds and vibrates. The level text is
 * written to a temporary content folder, loaded as a template and instantiated, which turns the
 * ids in its fields into links between live components. The timeline then runs the script's
 * children in order while the test presses answer buttons and steps simulated frames. Sounds,
 * vibrations and log lines are read back from the fixture's recorders.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/quiz/choice_steps.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace {

using Engine::LogLevel;
using Engine::Ref;

// A level that asks a question, then plays a door clip and waits for it, then fades the door out
// with a sound.
constexpr const char* kQuizLevel = R"({
  "name": "Level",
  "components": [{"type": "VisualFlow.Timelines.Timeline", "fields": {"startingAction": "script"}}],
  "children": [
    {"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script"}], "children": [
      {"name": "Question", "components": [{"type": "VisualFlow.Quiz.CountsNumber",
         "fields": {"wrongAnswerPopup": "wrongPanel", "noProvePopup": "notYetPanel"}}], "children": [
        {"name": "Three", "components": [{"type": "Engine.Button", "id": "three"},
          {"type": "VisualFlow.Quiz.Answer", "fields": {"answerBtn": "three", "correct": true}}]},
        {"name": "Four", "components": [{"type": "Engine.Button", "id": "four"},
          {"type": "VisualFlow.Quiz.Answer", "fields": {"answerBtn": "four", "correct": false}}]}
      ]},
      {"name": "Open", "components": [{"type": "VisualFlow.Legacy.WaitLegacyAnimation",
         "fields": {"legacyAnimation": "doorAnimation", "animName": "open", "loop": false}}]},
      {"name": "Fade", "components": [{"type": "VisualFlow.Sprites.FadeSprite",
         "fields": {"target": "doorSprite", "startAlpha": 1, "endAlpha": 0, "ease": "InOutSine", "duration": 0.5,
                    "fadeSound": "SFX_Door"}}]},
      {"name": "Buzz", "components": [{"type": "VisualFlow.Vibration.Vibrate", "fields": {"milliseconds": 40}}]}
    ]},
    {"name": "Door", "components": [
      {"type": "Engine.SpriteRenderer", "id": "doorSprite"},
      {"type": "Engine.LegacyAnimation", "id": "doorAnimation",
       "fields": {"clips": [{"name": "open", "length": 0.5, "wrapMode": "Once", "legacy": false}]}}]},
    {"name": "Wrong panel", "id": "wrongPanel", "transform": {"scale": [0, 0, 0]}},
    {"name": "Not yet panel", "id": "notYetPanel", "transform": {"scale": [0, 0, 0]}}
  ]
})";

class QuizAndEffectsTemplateTest : public TestSupport::VisualFlowTest {};

TEST_F(QuizAndEffectsTemplateTest, ALevelAsksItsQuestionThenAnimatesAndFades) {
  UseTempContentRoot();
  // Written with its extension but loaded without it; the temporary root has to be in place before
  // both.
  WriteContent("levels/level_quiz.json", kQuizLevel);
  auto level = Engine::Template::Load("levels/level_quiz");
  ASSERT_TRUE(level);
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto question = root->GetComponentInChildren<VisualFlow::Quiz::CountsNumber>();
  ASSERT_TRUE(question);
  ASSERT_EQ(question->Answers().size(), 2U);
  auto sprite = root->GetComponentInChildren<Engine::SpriteRenderer>();

  auto play = root->GetComponent<VisualFlow::Timelines::Timeline>()->Play();
  // The question has to be running before the presses, since a right answer given earlier would
  // not complete it.
  StepFrames(1, 0.1f);
  // Answers follow the order of the children in the template, so index 1 is Four, the wrong one,
  // and index 0 is Three.
  question->Answers()[1]->answerBtn->Press();
  EXPECT_EQ(Audio().played, std::vector<std::string>{"SFX_Wrong"});
  question->Answers()[0]->answerBtn->Press();
  // Thirty frames of 0.1 s leave 3 s for a 0.5 s clip and a 0.5 s fade. The limit turns a stalled
  // script into a failed assertion instead of an endless loop.
  for (int frame = 0; frame < 30 && !play.IsCompleted(); ++frame) StepFrames(1, 0.1f);
  ASSERT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Wrong", "SFX_Door"}));
  // One pulse for each of the two presses; the 40 ms vibration of the Buzz step is not in this
  // count.
  EXPECT_EQ(Vibration().defaultPulses, 2);
  // A step can log an error and still complete, so the successful run alone would not reveal one.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error) + LogCapture().Count(LogLevel::Exception), 0u);
}

}  // namespace
