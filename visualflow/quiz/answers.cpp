/*
 * Turns button clicks into OnChoose events that carry the clicked component. Both classes listen
 * from Awake to OnDestroy.
 */
#include "visualflow/quiz/answers.hpp"

#include <memory>

#include "engine/core/delegate.hpp"

namespace VisualFlow::Quiz {

namespace {
// Weakly bound, so a button that outlives its answer component never calls into it.
template <class T>
Engine::Delegate<void()> ClickOf(T* self) {
  return Engine::Delegate<void()>::Bind(std::weak_ptr<T>(Engine::RefTo(self).Lock()), &T::HandleClick);
}
}  // namespace

void Answer::Awake() {
  if (answerBtn) answerBtn->onClick.AddListener(ClickOf(this));
}

void Answer::OnDestroy() {
  // The delegate is not stored; removal builds another from the same object and method.
  if (answerBtn) answerBtn->onClick.RemoveListener(ClickOf(this));
}

void Answer::HandleClick() {
  // The weak binding covers a freed component; this covers one marked destroyed but still held in
  // memory.
  if (IsDestroyed()) return;
  OnChoose.Raise(Engine::RefTo(this));
}

void AnswerTimeline::Awake() {
  if (answerBtn) answerBtn->onClick.AddListener(ClickOf(this));
}

void AnswerTimeline::OnDestroy() {
  if (answerBtn) answerBtn->onClick.RemoveListener(ClickOf(this));
}

void AnswerTimeline::HandleClick() {
  if (IsDestroyed()) return;
  OnChoose.Raise(Engine::RefTo(this));
}

}  // namespace VisualFlow::Quiz
