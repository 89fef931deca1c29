#include "engine/tasks/async.hpp"

#include <cmath>
#include <utility>

#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/core/time.hpp"

namespace Engine {
namespace Detail {

struct FrameWaitAccess {
  static WaitNode& Node(FrameWait& wait) { return wait.node_; }
};

}  // namespace Detail

namespace {

Detail::WaitQueue QueueOf(FramePhase phase) {
  switch (phase) {
    case FramePhase::LateUpdate: return Detail::WaitQueue::PreLateUpdate;
    case FramePhase::EndOfFrame: return Detail::WaitQueue::EndOfFrame;
    case FramePhase::Update: break;
  }
  return Detail::WaitQueue::EarlyUpdate;
}

FrameStage StageOf(FramePhase phase) {
  switch (phase) {
    case FramePhase::LateUpdate: return FrameStage::PreLateUpdate;
    case FramePhase::EndOfFrame: return FrameStage::EndOfFrame;
    case FramePhase::Update: break;
  }
  return FrameStage::EarlyUpdate;
}

Task<> RunWait(FrameWait wait) { co_await wait; }

bool PollDelay(Detail::WaitNode& node) {
  node.accumulated += node.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  return node.accumulated + 1e-6 >= node.target;
}

bool PollFrames(Detail::WaitNode& node) { return --node.framesLeft <= 0; }

bool PollPredicate(Detail::WaitNode& node) { return node.predicate() == node.expect; }


}  // namespace

FrameWait::FrameWait(FrameWait&& other) noexcept
    : kind_(other.kind_), phase_(other.phase_), token_(std::move(other.token_)) {
  // Only an unstarted wait is ever moved; its set-up travels, its queue place does not exist yet.
  node_.poll = other.node_.poll;
  node_.target = other.node_.target;
  node_.unscaled = other.node_.unscaled;
  node_.framesLeft = other.node_.framesLeft;
  node_.predicate = std::move(other.node_.predicate);
  node_.expect = other.node_.expect;
}

FrameWait::~FrameWait() { Detach(); }

void FrameWait::Detach() {
  if (node_.queue >= 0 && node_.module) node_.module->Remove(node_);
  node_.registration.Dispose();
}

bool FrameWait::await_ready() {
  if (token_.IsCancellationRequested()) {
    node_.canceled = true;
    return true;
  }
  return kind_ == Kind::DelayFrame && node_.framesLeft <= 0;
}

void FrameWait::await_suspend(std::coroutine_handle<> handle) {
  node_.handle = handle;
  const int64_t frame = Time::FrameCount();
  node_.minFrame = frame + 1;
  if (kind_ == Kind::Yield && Player::IsInFrame() && Player::CurrentStage() <= StageOf(phase_)) node_.minFrame = frame;
  TaskModule::Get().Enqueue(node_, QueueOf(phase_));
  if (token_.CanBeCanceled()) {
    node_.registration = token_.Register([this] {
      if (node_.queue < 0) return;
      node_.module->Remove(node_);
      node_.canceled = true;
      Detail::Resume(node_.handle);
    });
  }
}

void FrameWait::await_resume() {
  node_.registration.Dispose();
  if (node_.canceled) throw OperationCanceledException();
  if (node_.error) std::rethrow_exception(std::exchange(node_.error, nullptr));
}

Task<> FrameWait::AsTask() && { return RunWait(std::move(*this)); }
FrameWait::operator Task<>() && { return RunWait(std::move(*this)); }

namespace Async {

FrameWait Yield(FramePhase phase, CancellationToken token) {
  return FrameWait(FrameWait::Kind::Yield, phase, std::move(token));
}

FrameWait NextFrame(FramePhase phase, CancellationToken token) {
  return FrameWait(FrameWait::Kind::NextFrame, phase, std::move(token));
}

FrameWait NextFrame(CancellationToken token) { return NextFrame(FramePhase::Update, std::move(token)); }

FrameWait Delay(double seconds, bool ignoreTimeScale, CancellationToken token) {
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) throw std::invalid_argument("Delay: the delay must be a finite, non-negative number of seconds");
  FrameWait wait(FrameWait::Kind::Delay, FramePhase::Update, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollDelay;
  node.target = seconds;
  node.unscaled = ignoreTimeScale;
  return wait;
}

FrameWait DelayFrame(int frames, CancellationToken token, FramePhase phase) {
  if (frames < 0) throw std::invalid_argument("DelayFrame: the frame count must not be negative");
  FrameWait wait(FrameWait::Kind::DelayFrame, phase, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollFrames;
  node.framesLeft = frames;
  return wait;
}

FrameWait WaitUntil(std::function<bool()> predicate, CancellationToken token, FramePhase phase) {
  if (!predicate) throw std::invalid_argument("WaitUntil: the predicate is empty");
  FrameWait wait(FrameWait::Kind::Until, phase, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollPredicate;
  node.predicate = std::move(predicate);
  node.expect = true;
  return wait;
}

FrameWait WaitWhile(std::function<bool()> predicate, CancellationToken token, FramePhase phase) {
  if (!predicate) throw std::invalid_argument("WaitWhile: the predicate is empty");
  FrameWait wait(FrameWait::Kind::Until, phase, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollPredicate;
  node.predicate = std::move(predicate);
  node.expect = false;
  return wait;
}

bool SwitchToMainThreadAwaiter::await_ready() const { return MainThreadQueue::IsMainThread(); }

void SwitchToMainThreadAwaiter::await_suspend(std::coroutine_handle<> handle) const {
  MainThreadQueue::Post([handle] { Detail::Resume(handle); });
}

namespace Internal {
namespace {

struct AllShared {
  size_t remaining = 0;
  TaskCompletionSource<> done;
};

Task<> WatchAll(std::shared_ptr<TaskStateBase> state, std::shared_ptr<AllShared> shared) {
  co_await Engine::Detail::StateAwaiter(state);
  // After the first failure the others run on unobserved.
  if (shared->done.IsCompleted()) co_return;
  if (state->error) {
    state->observed = true;
    shared->done.TrySetException(state->error);
  } else if (--shared->remaining == 0) {
    shared->done.TrySetResult();
  }
}

struct AnyShared {
  TaskCompletionSource<int> done;
};

Task<> WatchAny(std::shared_ptr<TaskStateBase> state, std::shared_ptr<AnyShared> shared, int index) {
  co_await Engine::Detail::StateAwaiter(state);
  if (shared->done.IsCompleted()) co_return;
  state->observed = true;
  if (state->error)
    shared->done.TrySetException(state->error);
  else
    shared->done.TrySetResult(index);
}

}  // namespace

Task<> WhenAllStates(StateList states) {
  size_t pending = 0;
  for (auto& s : states) {
    if (s->IsDone() && s->error) {
      s->observed = true;
      return Task<>::FromException(s->error);
    }
    if (!s->IsDone()) ++pending;
  }
  if (pending == 0) return Task<>::CompletedTask();
  auto shared = std::make_shared<AllShared>();
  shared->remaining = pending;
  for (auto& s : states)
    if (!s->IsDone()) WatchAll(s, shared).Forget();
  return shared->done.Task();
}

Task<int> WhenAnyStates(StateList states) {
  if (states.empty()) throw std::invalid_argument("WhenAny: no tasks to wait for");
  for (size_t i = 0; i < states.size(); ++i) {
    auto& s = states[i];
    if (!s->IsDone()) continue;
    s->observed = true;
    if (s->error) return Task<int>::FromException(s->error);
    return Task<int>::FromResult(static_cast<int>(i));
  }
  auto shared = std::make_shared<AnyShared>();
  for (size_t i = 0; i < states.size(); ++i) WatchAny(states[i], shared, static_cast<int>(i)).Forget();
  return shared->done.Task();
}

}  // namespace Internal
}  // namespace Async
}  // namespace Engine
