/*
 * Holds the slower parts of the frame-loop waits, whose hot path is inline in the header, and the
 * combinators built on tasks. Timed, counted and predicate waits queue a node with a poll
 * function, while NextFrame and Yield sit on step lists without one. A cancel arrives through a
 * registration node on the token: the wait leaves its queue first, then its coroutine is resumed
 * and throws from await_resume. WhenAll and WhenAny start one watcher for each unfinished task,
 * and the watchers meet in a shared completion source.
 */
#include "engine/tasks/async.hpp"

#include <cmath>
#include <utility>

#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/core/time.hpp"

namespace Engine {
namespace Detail {

// FrameWait befriends this struct, so the file-local factories can fill its private node without
// being named in the header.
struct FrameWaitAccess {
  static WaitNode& Node(FrameWait& wait) { return wait.node_; }
};

}  // namespace Detail

namespace {

// Taken by value so that the wait lives in this coroutine's frame while it is queued; a reference
// would dangle once AsTask returned.
Task<> RunWait(FrameWait wait) { co_await wait; }
Task<> RunStep(NextFrameWait wait) { co_await wait; }
// The task of a token wait holds the token: it may outlive the one the wait borrowed.
Task<> RunTokenStep(FramePhase phase, bool yield, CancellationToken token) {
  co_await TokenNextFrameWait(phase, yield, token);
}

// The tolerance absorbs rounding: ten deltas of 0.1 add up to 0.9999999999999999 in double, which
// would miss a target of 1.0 and cost one more frame. A delay of 0 still waits for its first poll,
// in the next frame.
bool PollDelay(Detail::WaitNode& node) noexcept {
  auto& delay = node.data.delay;
  delay.accumulated += node.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  return delay.accumulated + 1e-6 >= delay.target;
}

// The first poll comes in the next frame, so a count of 3 goes 2, 1, 0 and resumes in the third. A
// count of 0 never gets here, since await_ready completes it.
bool PollFrames(Detail::WaitNode& node) noexcept { return --node.data.framesLeft <= 0; }

// A throwing predicate ends the wait; the failure goes to the awaiter.
bool PollPredicate(Detail::WaitNode& node) noexcept {
  if (!node.data.predicate) return true;
  Detail::PredicateState& state = *node.data.predicate;
  try {
    return state.predicate() == state.expect;
  } catch (...) {
    // This function is noexcept, so an escaping exception would end the program. It is kept here
    // until await_resume rethrows it.
    state.error = std::current_exception();
    return true;
  }
}

FrameWait MakePredicateWait(std::function<bool()> predicate, bool expect, WaitToken token, FramePhase phase) {
  FrameWait wait(FrameWait::Kind::Until, phase, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollPredicate;
  // The function lives behind a pointer, so moving the wait copies only that pointer. The wait's
  // destructor releases the state.
  node.data.predicate = Detail::AcquirePredicateState();
  node.data.predicate->predicate = std::move(predicate);
  node.data.predicate->expect = expect;
  return wait;
}

}  // namespace

FrameWait::FrameWait(FrameWait&& other) noexcept
    : token_(std::move(other.token_)), kind_(other.kind_), phase_(other.phase_) {
  // Only an unstarted wait is ever moved; its set-up travels, its queue place does not exist yet.
  // A moved wait may outlive the token it borrowed (a task made of it), so it holds its own.
  token_.Own();
  // The handle, the first frame and the cancel registration are not carried over, because
  // await_suspend sets them when the wait starts.
  node_.poll = other.node_.poll;
  node_.data = other.node_.data;
  node_.unscaled = other.node_.unscaled;
  // Both nodes now point at one predicate state; clearing the source keeps its destructor from
  // releasing it a second time.
  if (kind_ == Kind::Until) other.node_.data.predicate = nullptr;
}

void FrameWait::Unhook() noexcept {
  if (node_.module) node_.module->Remove(node_);
}

// The wait's own registration node: linking it allocates nothing and calls nothing.
void FrameWait::RegisterCancellation() {
  // Called once the wait is queued, so OnCancel has a place to take it from. The node keeps this
  // address, so the wait must not move from here on.
  cancelNode_.run = &FrameWait::OnCancel;
  cancelNode_.context = this;
  token_.State()->Link(&cancelNode_);
}

void FrameWait::OnCancel(Detail::RegistrationNode& node) {
  FrameWait& w = *static_cast<FrameWait*>(node.context);
  if (w.IsStep()) {
    Detail::StepPlace& place = w.node_.data.step;
    // A negative queue means the wait is no longer queued; resuming it here as well would run the
    // coroutine twice.
    if (place.queue < 0) return;
    place.module->RemoveStep(place);
    // Set before the resume, because await_resume reads it inside that call. The wait may be
    // destroyed by the time Resume returns, so nothing touches it afterwards.
    w.node_.canceled = true;
    Detail::Resume(w.node_.handle);
    return;
  }
  if (w.node_.queue < 0) return;
  w.node_.module->Remove(w.node_);
  w.node_.canceled = true;
  // A predicate can cancel the token of its own wait. Resuming now would end the wait and release
  // the predicate while it is still running.
  if (w.node_.module->IsPolling(w.node_)) return;  // the drain resumes it once its poll returns
  Detail::Resume(w.node_.handle);
}

void FrameWait::RethrowPredicateError() { std::rethrow_exception(std::exchange(node_.data.predicate->error, nullptr)); }

Task<> FrameWait::AsTask() && { return RunWait(std::move(*this)); }
FrameWait::operator Task<>() && { return RunWait(std::move(*this)); }

Task<> NextFrameWait::AsTask() && { return RunStep(std::move(*this)); }
NextFrameWait::operator Task<>() && { return RunStep(std::move(*this)); }
// An unstarted wait is fully described by its phase and yield flag, so a fresh FrameWait is built
// from them.
NextFrameWait::operator FrameWait() && {
  return FrameWait(yield_ ? FrameWait::Kind::Yield : FrameWait::Kind::NextFrame, phase_);
}

// A cancel reaches a frame's slot while the frame waits with this token, or after (it stays
// linked between waits): only a waiting one is ended.
void TokenNextFrameWait::OnCancel(Detail::RegistrationNode& node) {
  auto& slot = static_cast<Detail::TokenStepSlot&>(node);
  // An emptied handle doubles as the cancel signal that makes await_resume throw. If it was empty
  // already, the frame is not in such a wait, and its next one finds the cancel in await_ready.
  const std::coroutine_handle<> frame = std::exchange(slot.waiting, {});
  if (!frame) return;
  if (slot.place.queue >= 0) slot.place.module->RemoveStep(slot.place);
  Detail::Resume(frame);
}

void TokenNextFrameWait::Register(Detail::TokenStepSlot& slot, Detail::CancellationState& state) {
  // A slot can be linked on one state at a time, so a loop that changes from one token to another
  // leaves the first here. Unlike in FrameWait, context holds the state, which await_suspend
  // compares to see whether the slot is already linked.
  if (slot.id != 0) static_cast<Detail::CancellationState*>(slot.context)->Unlink(&slot);
  slot.run = &TokenNextFrameWait::OnCancel;
  slot.context = &state;
  state.Link(&slot);
}

void TokenNextFrameWait::Release(Detail::TokenStepSlot& slot, bool waiting) noexcept {
  // The entry the drain resumed stays for the drain to close up; it only lets go of the place.
  if (!waiting && slot.place.queue >= 0) slot.place.module->ForgetStep(slot.place);
  Detail::DeleteTokenStep(slot);
}

void TokenNextFrameWait::Abandon() noexcept {
  Detail::TokenStepSlot* const slot = std::exchange(slot_, nullptr);
  // Keeps a later cancel from resuming a frame that is being destroyed.
  slot->waiting = {};
  // A task's slot is the frame's, which its end takes down (ReleaseFrame).
  if (ownSlot_) Release(*slot, true);
}

Task<> TokenNextFrameWait::AsTask() && { return RunTokenStep(phase_, yield_, Detail::TokenAccess::Own(state_)); }
TokenNextFrameWait::operator Task<>() && { return RunTokenStep(phase_, yield_, Detail::TokenAccess::Own(state_)); }
TokenNextFrameWait::operator FrameWait() && {
  return FrameWait(yield_ ? FrameWait::Kind::Yield : FrameWait::Kind::NextFrame, phase_,
                   Detail::TokenAccess::Own(state_));
}

namespace Async {

FrameWait Delay(double seconds, bool ignoreTimeScale, WaitToken token) {
  // Written as a negated comparison so that NaN fails it too, as every ordered comparison with NaN
  // is false. Infinity is refused because the accumulated time would never reach it.
  if (!(seconds >= 0.0) || !std::isfinite(seconds))
    throw std::invalid_argument("Delay: the delay must be a finite, non-negative number of seconds");
  FrameWait wait(FrameWait::Kind::Delay, FramePhase::Update, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollDelay;
  node.data.delay = Detail::DelayData{seconds, 0.0};
  node.unscaled = ignoreTimeScale;
  return wait;
}

FrameWait DelayFrame(int frames, WaitToken token, FramePhase phase) {
  if (frames < 0) throw std::invalid_argument("DelayFrame: the frame count must not be negative");
  FrameWait wait(FrameWait::Kind::DelayFrame, phase, std::move(token));
  auto& node = Detail::FrameWaitAccess::Node(wait);
  node.poll = &PollFrames;
  node.data.framesLeft = frames;
  return wait;
}

FrameWait WaitUntil(std::function<bool()> predicate, WaitToken token, FramePhase phase) {
  // Checked at the call, so the error reaches the caller and not a poll in some later frame.
  if (!predicate) throw std::invalid_argument("WaitUntil: the predicate is empty");
  return MakePredicateWait(std::move(predicate), true, std::move(token), phase);
}

FrameWait WaitWhile(std::function<bool()> predicate, WaitToken token, FramePhase phase) {
  if (!predicate) throw std::invalid_argument("WaitWhile: the predicate is empty");
  return MakePredicateWait(std::move(predicate), false, std::move(token), phase);
}

bool SwitchToMainThreadAwaiter::await_ready() const { return MainThreadQueue::IsMainThread(); }

void SwitchToMainThreadAwaiter::await_suspend(std::coroutine_handle<> handle) const {
  // The frame may already run on the main thread before Post returns, so nothing here may touch
  // the awaiter after it.
  MainThreadQueue::Post([handle] { Detail::Resume(handle); });
}

namespace Internal {
namespace {

// remaining is a plain counter, so the watchers rely on being resumed on one thread.
struct AllShared {
  size_t remaining = 0;
  TaskCompletionSource<> done;
};

// Both pointers are held by value, since the caller's list is gone by the time a forgotten watcher
// resumes.
Task<> WatchAll(std::shared_ptr<TaskStateBase> state, std::shared_ptr<AllShared> shared) {
  co_await Engine::Detail::StateAwaiter(state);
  // After the first failure the others run on unobserved.
  if (shared->done.IsCompleted()) co_return;
  if (state->error) {
    state->observed = true;
    shared->done.TrySetException(state->error);
  } else if (--shared->remaining == 0) {
    // Three pending tasks count 2, 1, 0, and the last success completes the whole. A failing task
    // does not lower the count, so it cannot reach 0 after a failure.
    shared->done.TrySetResult();
  }
}

struct AnyShared {
  TaskCompletionSource<int> done;
};

Task<> WatchAny(std::shared_ptr<TaskStateBase> state, std::shared_ptr<AnyShared> shared, int index) {
  co_await Engine::Detail::StateAwaiter(state);
  // The first task to end decides the result; later ones leave here with their state unmarked.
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
    // A task that has already failed decides the result before a watcher starts. List order counts
    // here, not time: if tasks 0 and 2 have both failed, the error is that of task 0.
    if (s->IsDone() && s->error) {
      s->observed = true;
      return Task<>::FromException(s->error);
    }
    if (!s->IsDone()) ++pending;
  }
  // Also covers an empty list.
  if (pending == 0) return Task<>::CompletedTask();
  auto shared = std::make_shared<AllShared>();
  // Set before the first watcher starts. The loop below picks states by the same IsDone test as
  // the count, so each counted state gets one watcher.
  shared->remaining = pending;
  for (auto& s : states)
    if (!s->IsDone()) WatchAll(s, shared).Forget();
  return shared->done.Task();
}

Task<int> WhenAnyStates(StateList states) {
  if (states.empty()) throw std::invalid_argument("WhenAny: no tasks to wait for");
  // Among tasks that have already ended, the lowest index wins: with 1 and 3 done, the result is
  // 1, or the failure of task 1.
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
