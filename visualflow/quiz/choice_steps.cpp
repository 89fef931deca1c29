/*
 * Runs quiz steps that wait for the player to tap an answer. Initialization collects the answers
 * and subscribes to them, execution polls a completion flag, and the tap handlers run between
 * polls. The two sides meet in `running_`, which tells a handler how to treat a tap, and
 * `completeTrigger_`, which ends the wait. Panels, shrinking answers and played timelines are
 * started without being awaited, so none of them holds a step up.
 */
#include "visualflow/quiz/choice_steps.hpp"

#include <memory>
#include <string>

#include "engine/core/delegate.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace VisualFlow::Quiz {

namespace {

// Weakly bound: an answer that outlives its step (or a step left subscribed after a cancelled
// run) never calls into a destroyed step.
template <class Step, class Arg>
Engine::Delegate<void(Arg)> HandlerOf(Step* step) {
  // Adding and removing both build their delegate here, so the two name the same object and
  // method.
  return Engine::Delegate<void(Arg)>::Bind(std::weak_ptr<Step>(Engine::RefTo(step).Lock()), &Step::HandleAnswer);
}

// A missing service is logged and the tap is still judged, since the callers carry on after this
// returns.
void Vibrate(const std::string& who) {
  auto vibration = Kel::Services::ServiceLocator::GetService<Services::IVibrationService>();
  if (!vibration) {
    Engine::Log::Error(who + ": no IVibrationService is registered");
    return;
  }
  vibration->PlayLoopDefault();
}

// Scales the panel up in 0.1 s, holds it for 1 s and scales it away in 0.1 s, all linear.
void PopPanel(const Engine::Ref<Engine::Transform>& panel, const std::string& who, const char* field) {
  // An unset panel costs only the popup; the tap has already been handled by then.
  if (!panel) {
    Engine::Log::Error(who + ": " + field + " is not set");
    return;
  }
  Engine::Tweens::NewSequence()
      .Append(Engine::Tweens::Scale(*panel, 1.0f, 0.1f).SetEase(Engine::Ease::Linear))
      .AppendInterval(1.0f)
      .Append(Engine::Tweens::Scale(*panel, 0.0f, 0.1f).SetEase(Engine::Ease::Linear));
}

// The result is a snapshot: answers added below the step later are not subscribed.
template <class T>
std::vector<Engine::Ref<T>> AnswersBelow(const Engine::Component& step) {
  return step.GetSceneObject().GetComponentsInChildren<T>(false);
}

}  // namespace

Engine::Task<> ChoiceStep::OnInitializing() {
  co_await VisualAction::OnInitializing();
  answers_ = AnswersBelow<Answer>(*this);
  const auto handler = HandlerOf<ChoiceStep, Engine::Ref<Answer>>(this);
  for (const auto& answer : answers_) answer->OnChoose.Add(handler);
}

Engine::Task<> ChoiceStep::OnExecuting(Engine::CancellationToken cancellationToken) {
  running_ = true;
  // The flag is not cleared before the wait, so a value set earlier through SetCompleteTrigger
  // still counts.
  co_await Actions::PollUntil(
      *this, [this] { return completeTrigger_; }, cancellationToken);
  running_ = false;
  for (const auto& answer : answers_) {
    // An answer may have been destroyed during the wait, which leaves an empty reference in the
    // list.
    if (!answer) continue;
    // Unsubscribing comes before the shrink, so a tap on an answer still visible during those 0.2
    // s does nothing here.
    Unsubscribe(answer);
    Engine::Tweens::Scale(answer->GetTransform(), 0.0f, 0.2f).SetEase(Engine::Ease::Linear);
  }
}

void ChoiceStep::Dispose() {
  VisualAction::Dispose();
  // Needed for a step that never ran or whose run did not finish, as only a completed run
  // unsubscribes by itself.
  for (const auto& answer : answers_)
    if (answer) Unsubscribe(answer);
}

void ChoiceStep::Unsubscribe(const Engine::Ref<Answer>& answer) {
  answer->OnChoose.Remove(HandlerOf<ChoiceStep, Engine::Ref<Answer>>(this));
}

void ChoiceStep::HandleAnswer(Engine::Ref<Answer> answer) {
  if (IsDestroyed()) return;
  const std::string who = "Choice '" + GetSceneObject().Name() + "'";
  Vibrate(who);
  if (!running_) {
    PopPanel(noProvePopup, who, "noProvePopup");
    return;
  }
  // An empty answer fails this test and is treated as a wrong one. A correct tap just sets the
  // flag; the poll in OnExecuting notices it and does the rest.
  if (answer && answer->IsCorrect()) {
    completeTrigger_ = true;
    return;
  }
  OnWrongAnswer();
  PopPanel(wrongAnswerPopup, who, "wrongAnswerPopup");
}

void CountsNumber::OnWrongAnswer() {
  auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) {
    Engine::Log::Error("CountsNumber '" + GetSceneObject().Name() + "': no IAudioService is registered");
    // Returning here skips the sound alone; HandleAnswer still pops the wrong-answer panel
    // afterwards.
    return;
  }
  audio->PlaySound("SFX_Wrong");
}

Engine::Task<> MakeChoiceTimeLine::OnInitializing() {
  co_await VisualAction::OnInitializing();
  answers_ = AnswersBelow<AnswerTimeline>(*this);
  const auto handler = HandlerOf<MakeChoiceTimeLine, Engine::Ref<AnswerTimeline>>(this);
  for (const auto& answer : answers_) answer->OnChoose.Add(handler);
}

Engine::Task<> MakeChoiceTimeLine::OnExecuting(Engine::CancellationToken cancellationToken) {
  running_ = true;
  co_await Actions::PollUntil(
      *this, [this] { return completeTrigger_; }, cancellationToken);
  // Unlike ChoiceStep, the answers stay subscribed after the run, until Dispose, so later taps
  // still vibrate.
  running_ = false;
}

void MakeChoiceTimeLine::Dispose() {
  VisualAction::Dispose();
  const auto handler = HandlerOf<MakeChoiceTimeLine, Engine::Ref<AnswerTimeline>>(this);
  for (const auto& answer : answers_)
    if (answer) answer->OnChoose.Remove(handler);
}

void MakeChoiceTimeLine::HandleAnswer(Engine::Ref<AnswerTimeline> answer) {
  if (IsDestroyed()) return;
  Vibrate("MakeChoiceTimeLine '" + GetSceneObject().Name() + "'");
  if (!running_) {
    // This branch is also taken after a completed run, because `running_` is false again by then.
    completeTrigger_ = false;
    return;
  }
  if (!answer) return;
  // The true mark wins when both are set. The innermost arm is a temporary, so the whole
  // expression yields a new Ref, kept alive by the const reference; it is a copy, not an alias of
  // the field.
  const Engine::Ref<Timelines::Timeline>& timeline =
      answer->IsTrue() ? choiceTrue : (answer->IsFalse() ? choiceFalse : Engine::Ref<Timelines::Timeline>{});
  // An answer with neither mark is ignored silently; testing it before the timeline keeps it from
  // being logged as a missing one.
  if (!answer->IsTrue() && !answer->IsFalse()) return;
  if (!timeline) {
    Engine::Log::Error("MakeChoiceTimeLine '" + GetSceneObject().Name() + "': the timeline of the answer is not set");
    return;
  }
  // The task is detached, so the end of the timeline does not complete this step; something must
  // call SetCompleteTrigger(true).
  timeline->Play().Forget();
}

float MakeChoiceTimeLine::RandomFloat() const {
  if (listNameStrings.empty()) {
    Engine::Log::Error("MakeChoiceTimeLine '" + GetSceneObject().Name() + "': listNameStrings is empty");
    return 0.0f;
  }
  // The upper bound is excluded: with the default two elements the index is 0 or 1, giving 2 or
  // -2. The empty list is turned away first because it has no valid index.
  const int index = Engine::Random::Range(0, static_cast<int>(listNameStrings.size()));
  return listNameStrings[static_cast<size_t>(index)];
}

}  // namespace VisualFlow::Quiz
