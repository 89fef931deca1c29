#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/disposable.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Actions {

void RegisterActionTypes(Engine::TypeRegistry& registry);

// One step of a level script. A run is Execute: OnEnter, OnExecuting, OnExit in turn, eager up
// to the first real wait, with no catch of its own: a failing step (a cancellation included) fails
// the run and leaves the action Stopped (Completed false, IsExecuting true). The flags change
// only in the base steps. OnInitializing runs once, at the component's creation (first activation
// for an inactive object), without being awaited; Dispose runs at destruction of a component that
// initialised.
//
// Derived actions override OnExecuting (and OnInitializing, OnEnter, Dispose, each calling the
// base first). A run whose component is destroyed meanwhile stops before its exit step with the
// cancellation exception: nothing of a destroyed action's script runs on.
class VisualAction : public Engine::Component, public Engine::IDisposable {
 public:
  bool Completed() const { return completed_; }
  bool IsExecuting() const { return isExecuting_; }

  Engine::Task<> Execute(Engine::CancellationToken cancellationToken);

  // Drops the run-time listeners of both events; the template's own calls stay.
  void Dispose() override;

  Engine::TemplateEvent<>& OnEnterEvent() { return onEnter; }
  Engine::TemplateEvent<>& OnExitEvent() { return onExit; }

  // Synchronous nesting of runs beyond which a run starts at the next update instead, so a deep
  // tree of actions that complete at once cannot exhaust the stack.
  static constexpr int kMaxSynchronousDepth = 64;

  // Runs of one action at the same time beyond which a new run fails. Runs beside each other are
  // allowed, but this many only come from a cycle in the script (a loop whose step leads back to
  // itself), which would otherwise nest one more run every frame without end.
  static constexpr int kMaxConcurrentRuns = 64;

 protected:
  virtual Engine::Task<> OnInitializing();
  virtual Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken);
  virtual Engine::Task<> OnExit(Engine::CancellationToken cancellationToken);
  virtual Engine::Task<> OnReset(Engine::CancellationToken cancellationToken);
  virtual Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) = 0;

  // The first action of each active direct child object, in child order; a fresh list per call.
  std::vector<Engine::Ref<VisualAction>> GetAllChildActions() const;

  // Creation and destruction are the contract's own: actions set up in OnInitializing and tear
  // down in Dispose. Actions that need frame steps override WantsFrameSteps as well.
  void Awake() final;
  void OnDestroy() final;
  bool WantsFrameSteps() const override { return false; }

 private:
  friend void RegisterActionTypes(Engine::TypeRegistry& registry);

  Engine::Task<> Run(Engine::CancellationToken cancellationToken);
  Engine::Task<> RunNextUpdate(Engine::CancellationToken cancellationToken);
  void MarkRunning();

  Engine::TemplateEvent<> onEnter;
  Engine::TemplateEvent<> onExit;
  bool completed_ = false;
  bool isExecuting_ = false;
  bool initialized_ = false;
  bool cycleReported_ = false;
  int activeRuns_ = 0;
};

}  // namespace VisualFlow::Actions
