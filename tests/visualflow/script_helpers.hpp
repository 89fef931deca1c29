#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/task.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlowTests {

// A scripted step: completes at once, fails at once (with a cancellation or an ordinary error),
// or waits like a gesture until its token is cancelled. Counts its runs and steps.
class Probe : public VisualFlow::Actions::VisualAction {
 public:
  enum class Mode { Complete, Cancel, Error, Gate };
  Mode mode = Mode::Complete;
  int runs = 0;
  int exits = 0;
  int initializations = 0;
  int disposals = 0;
  std::string* trace = nullptr;  // appends "<name>;" when a run starts

  using VisualAction::GetAllChildActions;
  using VisualAction::OnReset;
  void Dispose() override {
    VisualAction::Dispose();
    ++disposals;
  }

 protected:
  Engine::Task<> OnInitializing() override {
    co_await VisualAction::OnInitializing();
    ++initializations;
  }
  Engine::Task<> OnExit(Engine::CancellationToken token) override {
    ++exits;
    return VisualAction::OnExit(token);
  }
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    ++runs;
    if (trace) *trace += GetSceneObject().Name() + ";";
    switch (mode) {
      case Mode::Complete:
        break;
      case Mode::Cancel:
        throw Engine::OperationCanceledException();
      case Mode::Error:
        throw std::runtime_error("boom");
      case Mode::Gate:
        co_await VisualFlow::Actions::PollUntil(
            *this, [] { return false; }, token);
        break;
    }
  }
};

// Waits until its trigger is set from outside.
class TriggeredStep : public VisualFlow::Actions::VisualAction, public VisualFlow::Actions::IMultiFrameAction {
 public:
  bool CompleteTrigger() const override { return trigger_; }
  void SetCompleteTrigger(bool complete) override { trigger_ = complete; }

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    co_await VisualFlow::Actions::PollUntil(
        *this, [this] { return trigger_; }, token);
  }

 private:
  bool trigger_ = false;
};

inline Engine::Ref<Engine::SceneObject> Node(const std::string& name,
                                             const Engine::Ref<Engine::SceneObject>& parent = {}, bool active = true) {
  return Engine::SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr, active);
}

// An action on a new child object of `parent`. Composites gather their children when their
// component is added, so a tree is built children first.
template <class T>
Engine::Ref<T> Step(const std::string& name, const Engine::Ref<Engine::SceneObject>& parent = {}) {
  return Node(name, parent)->AddComponent<T>();
}

}  // namespace VisualFlowTests
