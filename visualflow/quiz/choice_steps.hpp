#pragma once
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/quiz/answers.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace VisualFlow::Quiz {

// The shape MakeChoice and CountsNumber share: the Answers below the step (found at creation)
// report taps; while the step runs a correct tap completes it and a wrong one pops the
// wrong-answer panel, before it runs every tap pops the not-yet panel. Every tap vibrates. After
// the run the answers are no longer heard and shrink away in 0.2 s. A failed or cancelled run
// keeps them subscribed (and the step judging taps as running), as the scripts expect; the
// handlers are weakly bound and dropped at disposal, so none outlives the step.
class ChoiceStep : public Actions::VisualAction, public Actions::IMultiFrameAction {
 public:
  Engine::Ref<Engine::Transform> wrongAnswerPopup;
  Engine::Ref<Engine::Transform> noProvePopup;

  bool CompleteTrigger() const override { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) override { completeTrigger_ = complete; }
  bool Running() const { return running_; }
  const std::vector<Engine::Ref<Answer>>& Answers() const { return answers_; }

  void Dispose() override;
  // The handler of every answer's OnChoose.
  void HandleAnswer(Engine::Ref<Answer> answer);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
  // Called for a wrong tap while running, before the panel pops.
  virtual void OnWrongAnswer() {}

 private:
  void Unsubscribe(const Engine::Ref<Answer>& answer);

  std::vector<Engine::Ref<Answer>> answers_;
  bool running_ = false;
  bool completeTrigger_ = false;
};

class MakeChoice final : public ChoiceStep {};

// A choice step that plays "SFX_Wrong" on a wrong tap.
class CountsNumber final : public ChoiceStep {
 protected:
  void OnWrongAnswer() override;
};

// Plays choiceTrue or choiceFalse (not awaited) for taps on AnswerTimelines marked true or false
// while it runs, and ends when its trigger is set from outside (by the played timelines, say). A
// tap before it runs clears the trigger. Every tap vibrates.
class MakeChoiceTimeLine final : public Actions::VisualAction, public Actions::IMultiFrameAction {
 public:
  Engine::Ref<Timelines::Timeline> choiceTrue;
  Engine::Ref<Timelines::Timeline> choiceFalse;
  std::vector<float> listNameStrings{2.0f, -2.0f};

  bool CompleteTrigger() const override { return completeTrigger_; }
  void SetCompleteTrigger(bool complete) override { completeTrigger_ = complete; }
  bool Running() const { return running_; }
  const std::vector<Engine::Ref<AnswerTimeline>>& Answers() const { return answers_; }

  // One element of listNameStrings, uniformly; 0 for an empty list.
  float RandomFloat() const;

  void Dispose() override;
  void HandleAnswer(Engine::Ref<AnswerTimeline> answer);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<AnswerTimeline>> answers_;
  bool running_ = false;
  bool completeTrigger_ = false;
};

}  // namespace VisualFlow::Quiz
