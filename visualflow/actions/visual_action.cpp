/*
 * Carries one action run from Execute to its end. Execute refuses a run when too many are already
 * active, then hands over to Run at once or, when nested too deeply, to RunNextUpdate, which
 * yields first. Run awaits the enter, executing and exit steps in order; the base enter and exit
 * steps set the flags before they fire their events. Awake and OnDestroy pair OnInitializing with
 * Dispose around all this.
 */
#include "visualflow/actions/visual_action.hpp"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/async.hpp"

namespace VisualFlow::Actions {

namespace {
// How many Execute calls are on the stack right now, each still inside its synchronous part.
thread_local int synchronousDepth = 0;

// Lives in the coroutine frame of Run, so a run counts across all its waits, and the count drops
// again when a step throws.
struct RunCount {
  explicit RunCount(int& count) : count_(count) { ++count_; }
  RunCount(const RunCount&) = delete;
  RunCount& operator=(const RunCount&) = delete;
  ~RunCount() { --count_; }

 private:
  int& count_;
};

// Covers one Execute call, not the whole run: the depth drops as soon as Execute hands back its
// task, even if the run is still waiting.
struct DepthScope {
  DepthScope() { ++synchronousDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  ~DepthScope() { --synchronousDepth; }
};
}  // namespace

Engine::Task<> VisualAction::Execute(Engine::CancellationToken cancellationToken) {
  if (activeRuns_ >= kMaxConcurrentRuns) {
    const std::string message = "The action '" + GetSceneObject().Name() + "' is already running " +
                                std::to_string(activeRuns_) + " times: the level script leads back into it";
    if (!cycleReported_) Engine::Log::Error(message);
    cycleReported_ = true;
    return Engine::Task<>::FromException(std::make_exception_ptr(std::runtime_error(message)));
  }
  DepthScope depth;
  // The scope above already counted this call, so 64 nested calls start directly and the 65th
  // waits for the next update.
  if (synchronousDepth > kMaxSynchronousDepth) return RunNextUpdate(std::move(cancellationToken));
  return Run(std::move(cancellationToken));
}

Engine::Task<> VisualAction::Run(Engine::CancellationToken cancellationToken) {
  const RunCount running(activeRuns_);
  co_await OnEnter(cancellationToken);
  co_await OnExecuting(cancellationToken);
  if (IsDestroyed()) throw Engine::OperationCanceledException("The action was destroyed during its run.");
  co_await OnExit(cancellationToken);
}

Engine::Task<> VisualAction::RunNextUpdate(Engine::CancellationToken cancellationToken) {
  co_await Engine::Async::Yield();
  co_await Run(std::move(cancellationToken));
}

void VisualAction::MarkRunning() {
  completed_ = false;
  isExecuting_ = true;
}

Engine::Task<> VisualAction::OnInitializing() { return Engine::Task<>::CompletedTask(); }

Engine::Task<> VisualAction::OnEnter(Engine::CancellationToken /*cancellationToken*/) {
  MarkRunning();
  onEnter.Invoke();
  return Engine::Task<>::CompletedTask();
}

Engine::Task<> VisualAction::OnExit(Engine::CancellationToken /*cancellationToken*/) {
  // The flags change first, so onExit listeners already see the action as completed.
  completed_ = true;
  isExecuting_ = false;
  onExit.Invoke();
  return Engine::Task<>::CompletedTask();
}

Engine::Task<> VisualAction::OnReset(Engine::CancellationToken /*cancellationToken*/) {
  MarkRunning();
  onEnter.Invoke();
  return Engine::Task<>::CompletedTask();
}

void VisualAction::Dispose() {
  onEnter.RemoveAllListeners();
  onExit.RemoveAllListeners();
}

std::vector<Engine::Ref<VisualAction>> VisualAction::GetAllChildActions() const {
  std::vector<Engine::Ref<VisualAction>> found;
  const Engine::Transform& transform = GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) {
    const Engine::SceneObject& child = transform.GetChild(i).GetSceneObject();
    // ActiveSelf ignores the parents, so children are still found while this object itself is
    // switched off.
    if (!child.ActiveSelf()) continue;
    if (auto action = child.GetComponent<VisualAction>()) found.push_back(std::move(action));
  }
  return found;
}

void VisualAction::Awake() {
  // Set before OnInitializing, so Dispose still runs at destruction when initialising failed.
  initialized_ = true;
  try {
    OnInitializing().Forget();
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

void VisualAction::OnDestroy() {
  if (!initialized_) return;
  try {
    Dispose();
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

}  // namespace VisualFlow::Actions
