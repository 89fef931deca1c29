#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"

namespace VisualFlow::Quiz {

// An answer button of a quiz: a click raises OnChoose with this component.
class Answer : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> answerBtn;
  bool correct = false;
  Engine::Event<Engine::Ref<Answer>> OnChoose;

  bool IsCorrect() const { return correct; }
  // The button's click listener.
  void HandleClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameSteps() const override { return false; }
};

// An answer button that leads to one of two timelines: a click raises OnChoose with this component.
class AnswerTimeline : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> answerBtn;
  bool btnTrue = false;
  bool btnFalse = false;
  Engine::Event<Engine::Ref<AnswerTimeline>> OnChoose;

  bool IsTrue() const { return btnTrue; }
  bool IsFalse() const { return btnFalse; }
  // The button's click listener.
  void HandleClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace VisualFlow::Quiz
