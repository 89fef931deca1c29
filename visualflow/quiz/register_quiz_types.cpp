/*
 * Enters the quiz answers and choice steps in the type registry, exposing their references and
 * settings by name. Run state such as `running_`, `completeTrigger_` and the collected answers is
 * not listed.
 */
#include "visualflow/quiz/register_quiz_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/quiz/choice_steps.hpp"

namespace VisualFlow::Quiz {

void RegisterQuizTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  r.Register<Answer>("VisualFlow.Quiz.Answer")
      .Base<Engine::Component>()
      .Field("answerBtn", &Answer::answerBtn)
      .Field("correct", &Answer::correct);
  r.Register<AnswerTimeline>("VisualFlow.Quiz.AnswerTimeline")
      .Base<Engine::Component>()
      .Field("answerBtn", &AnswerTimeline::answerBtn)
      .Field("btnTrue", &AnswerTimeline::btnTrue)
      .Field("btnFalse", &AnswerTimeline::btnFalse);
  // Entered ahead of MakeChoice and CountsNumber, which name it as their base and list no fields
  // of their own; the two popup fields are declared just here.
  r.Register<ChoiceStep>("VisualFlow.Quiz.ChoiceStep")
      .Base<VisualAction>()
      .Field("wrongAnswerPopup", &ChoiceStep::wrongAnswerPopup)
      .Field("noProvePopup", &ChoiceStep::noProvePopup);
  r.Register<MakeChoice>("VisualFlow.Quiz.MakeChoice").Base<ChoiceStep>();
  r.Register<CountsNumber>("VisualFlow.Quiz.CountsNumber").Base<ChoiceStep>();
  r.Register<MakeChoiceTimeLine>("VisualFlow.Quiz.MakeChoiceTimeLine")
      .Base<VisualAction>()
      .Field("choiceTrue", &MakeChoiceTimeLine::choiceTrue)
      .Field("choiceFalse", &MakeChoiceTimeLine::choiceFalse)
      .Field("listNameStrings", &MakeChoiceTimeLine::listNameStrings);
}

}  // namespace VisualFlow::Quiz
