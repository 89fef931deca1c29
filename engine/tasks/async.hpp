#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_module.hpp"

namespace Engine {

// Where in the frame a frame-loop wait resumes: Update resumes in the EarlyUpdate stage (before
// component Update), LateUpdate in PreLateUpdate (before component LateUpdate), EndOfFrame in the
// EndOfFrame stage.
enum class FramePhase : uint8_t { Update, LateUpdate, EndOfFrame };

namespace Detail {
// The wait queue that resumes a wait for `phase`.
inline WaitQueue QueueOf(FramePhase phase) {
  switch (phase) {
    case FramePhase::LateUpdate:
      return WaitQueue::PreLateUpdate;
    case FramePhase::EndOfFrame:
      return WaitQueue::EndOfFrame;
    case FramePhase::Update:
      break;
  }
  return WaitQueue::EarlyUpdate;
}
}  // namespace Detail

namespace Detail {
struct FrameWaitAccess;
}

// The token a frame-loop wait is made with. Given a token it can refer to (an lvalue), the wait
// borrows the token's state: no reference count is touched, so a loop that waits with its own
// token every frame pays no atomic operation for it. The caller keeps that token alive while the
// wait is awaited, which a coroutine's own parameter or local always does (the awaiting frame
// outlives its wait). Given a temporary, the wait owns it, and a wait that is moved (turned into
// a Task, returned) takes a reference of its own, since it may outlive the token it borrowed.
// Lifetime while suspended: the wait reaches the state only while its registration node is
// linked, and a state that ends unlinks nothing but marks every linked owned node as gone.
class WaitToken {
 public:
  WaitToken() = default;
  WaitToken(const CancellationToken& token)  // NOLINT(google-explicit-constructor)
      : state_(Detail::TokenAccess::State(token)) {}
  WaitToken(CancellationToken&& token)  // NOLINT(google-explicit-constructor)
      : owned_(std::move(token)), state_(Detail::TokenAccess::State(owned_)) {}
  WaitToken(WaitToken&& other) noexcept = default;
  WaitToken& operator=(WaitToken&&) = delete;
  WaitToken(const WaitToken&) = delete;

  Detail::CancellationState* State() const { return state_; }
  bool IsCancellationRequested() const { return state_ && state_->canceled; }
  // Takes a reference of its own when it only borrows.
  void Own() {
    if (state_ && !owned_.CanBeCanceled()) owned_ = Detail::TokenAccess::Own(state_);
  }

 private:
  CancellationToken owned_;
  Detail::CancellationState* state_ = nullptr;
};

// The awaitable of every frame-loop wait. Awaiting it directly costs no allocation; AsTask() (or
// the implicit conversion to Task<>) starts it as a task for WhenAll, WhenAny or Forget. It is
// lazy: the wait starts when awaited. Cancellation through the token ends the wait at once,
// inside CancellationTokenSource::Cancel, with OperationCanceledException; a token cancelled
// before the wait starts fails it at once.
class [[nodiscard]] FrameWait {
 public:
  enum class Kind : uint8_t { Yield, NextFrame, Delay, DelayFrame, Until };

  FrameWait(Kind kind, FramePhase phase) : kind_(kind), phase_(phase) { InitStep(); }
  FrameWait(Kind kind, FramePhase phase, WaitToken token) : token_(std::move(token)), kind_(kind), phase_(phase) {
    InitStep();
  }
  FrameWait(FrameWait&& other) noexcept;
  FrameWait& operator=(FrameWait&&) = delete;
  FrameWait(const FrameWait&) = delete;
  ~FrameWait() {
    // A wait destroyed while queued (its frame destroyed at reset) takes itself off the queue.
    if (IsStep()) {
      if (node_.data.step.queue >= 0) [[unlikely]]
        node_.data.step.module->RemoveStep(node_.data.step);
    } else if (node_.queue >= 0) [[unlikely]] {
      Unhook();
    }
    if (cancelNode_.id != 0) [[unlikely]]
      token_.State()->Unlink(&cancelNode_);
    if (kind_ == Kind::Until) Detail::ReleasePredicateState(node_.data.predicate);
  }

  // The hot path of every wait is inline: a frame that waits each frame pays no calls for it.
  bool await_ready() {
    if (token_.IsCancellationRequested()) {
      node_.canceled = true;
      return true;
    }
    return kind_ == Kind::DelayFrame && node_.data.framesLeft <= 0;
  }
  void await_suspend(std::coroutine_handle<> handle) {
    TaskModule& module = TaskModule::Get();
    node_.handle = handle;
    if (IsStep()) {
      // NextFrame and Yield sit on the step lists (keep-in-place, task_module.hpp) with a place, so
      // a cancel can take them off.
      module.WaitStep(node_.data.step, handle, Detail::QueueOf(phase_), kind_ == Kind::Yield);
    } else {
      node_.minFrame = module.Frame() + 1;
      module.Enqueue(node_, Detail::QueueOf(phase_));
    }
    if (token_.State()) RegisterCancellation();
  }
  void await_resume() {
    if (cancelNode_.id != 0) token_.State()->Unlink(&cancelNode_);
    if (IsStep()) {
      if (node_.data.step.queue >= 0) node_.data.step.module->ForgetStep(node_.data.step);
    }
    if (node_.canceled) throw OperationCanceledException();
    if (kind_ == Kind::Until && node_.data.predicate && node_.data.predicate->error) RethrowPredicateError();
  }

  Task<> AsTask() &&;
  operator Task<>() &&;  // NOLINT(google-explicit-constructor)

 private:
  friend struct Detail::FrameWaitAccess;
  bool IsStep() const { return kind_ == Kind::Yield || kind_ == Kind::NextFrame; }
  void InitStep() {
    if (IsStep()) node_.data.step = Detail::StepPlace{};
  }
  void Unhook() noexcept;
  void RegisterCancellation();
  [[noreturn]] void RethrowPredicateError();

  static void OnCancel(Detail::RegistrationNode& node);

  WaitToken token_;
  Detail::RegistrationNode cancelNode_;  // linked on the token while the wait is suspended
  Detail::WaitNode node_;
  Kind kind_;
  FramePhase phase_;
};

// The awaitable of the token-less NextFrame and Yield, the waits a frame loop makes every frame.
// With no token and no poll it needs no wait node: it sits on the module's step lists
// (keep-in-place, task_module.hpp). It converts to a FrameWait or a Task<> like any other wait.
class [[nodiscard]] NextFrameWait {
 public:
  NextFrameWait(FramePhase phase, bool yield) : phase_(phase), yield_(yield) {}
  // Only an unstarted wait is ever moved; it has no queue place yet.
  NextFrameWait(NextFrameWait&& other) noexcept : phase_(other.phase_), yield_(other.yield_) {}
  NextFrameWait& operator=(NextFrameWait&&) = delete;
  NextFrameWait(const NextFrameWait&) = delete;
  ~NextFrameWait() {
    if (place_.queue >= 0) [[unlikely]]
      place_.module->RemoveStep(place_);
  }

  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) {
    // Read first, so the compiler keeps them as constants of the call site.
    const Detail::WaitQueue queue = Detail::QueueOf(phase_);
    const bool yield = yield_;
    if constexpr (std::is_base_of_v<Detail::PromiseBase, Promise>)
      TaskModule::PushStepOnCurrent(handle, queue, yield);
    else
      TaskModule::Get().EnqueueStep(place_, handle, queue, yield);
  }
  void await_resume() noexcept {
    // Another coroutine's wait: its entry lets go of the place, which ends with this wait.
    if (place_.queue >= 0) place_.module->ForgetStep(place_);
  }

  Task<> AsTask() &&;
  operator Task<>() &&;     // NOLINT(google-explicit-constructor)
  operator FrameWait() &&;  // NOLINT(google-explicit-constructor)

 private:
  Detail::StepPlace place_;
  FramePhase phase_;
  bool yield_;
};

// The awaitable of NextFrame and Yield with a token: on the step lists like the token-less form.
// A task keeps its entry's place and its registration in its frame between waits
// (Detail::TokenStepSlot), so a frame loop that waits with its token every frame keeps its entry
// and its registration where they are and marks itself waiting, and pays no link, no unlink and no
// place bookkeeping. Another coroutine, whose frame may end while it waits, takes a slot from the
// frame pool for the wait and gives it back when the wait ends. It converts to a FrameWait or a Task<>
// like any other wait (either takes a reference of its own to the token's state, since it may
// outlive the token); awaiting behaves as the FrameWait would.
//
// Made from a token it can refer to, it keeps only the state's address (as WaitToken does), so the
// wait is three words in the awaiting frame; a temporary token makes an OwnedTokenNextFrameWait,
// which holds it. Neither is moved: NextFrame and Yield build them in place.
class [[nodiscard]] TokenNextFrameWait {
 public:
  TokenNextFrameWait(FramePhase phase, bool yield, const CancellationToken& token)
      : TokenNextFrameWait(phase, yield, Detail::TokenAccess::State(token)) {}
  TokenNextFrameWait(TokenNextFrameWait&&) = delete;
  TokenNextFrameWait& operator=(TokenNextFrameWait&&) = delete;
  ~TokenNextFrameWait() {
    // Destroyed while waiting (its frame destroyed at reset). A task's wait keeps its slot after
    // the resume, which cleared `waiting` (so the test right after it folds away).
    if (slot_ && slot_->waiting) [[unlikely]]
      Abandon();
  }

  // Inline in every awaiting frame, whatever the inliner would weigh: a frame loop pays no call.
  [[gnu::always_inline]] bool await_ready() const { return state_ && state_->canceled; }
  template <class Promise>
  [[gnu::always_inline]] void await_suspend(std::coroutine_handle<Promise> handle) {
    const Detail::WaitQueue queue = Detail::QueueOf(phase_);
    const bool yield = yield_;
    Detail::CancellationState* const state = state_;
    Detail::TokenStepSlot* slot;
    if constexpr (std::is_base_of_v<Detail::PromiseBase, Promise>) {
      // A task with the None token waits as the token-less form does.
      if (!state) [[unlikely]]
        return TaskModule::PushStepOnCurrent(handle, queue, yield);
      if constexpr (requires { handle.promise().frameTokenStep; }) {
        slot = &handle.promise().frameTokenStep;
      } else {
        Detail::TokenStepSlot*& kept = handle.promise().tokenStep;
        if (!kept) [[unlikely]]
          kept = Detail::NewTokenStep();
        slot = kept;
      }
      TaskModule::WaitPlacedStepOnCurrent(slot->place, handle, queue, yield);
    } else {
      slot = Detail::NewTokenStep();
      ownSlot_ = true;
      TaskModule::Get().WaitStep(slot->place, handle, queue, yield);
    }
    slot_ = slot;
    slot->waiting = handle;
    if (state) {
      // Linked on this token already: it keeps its place in the cancel order.
      if (slot->id == 0 || slot->context != state) [[unlikely]]
        Register(*slot, *state);
    }
  }
  [[gnu::always_inline]] void await_resume() {
    if (Detail::TokenStepSlot* const slot = slot_) [[likely]] {
      // A cancel clears the frame from the slot before it resumes it.
      const bool canceled = !slot->waiting;
      slot->waiting = {};
      if (ownSlot_) [[unlikely]] {
        slot_ = nullptr;  // goes back to the pool
        Release(*slot, false);
      }
      if (canceled) throw OperationCanceledException();
      return;
    }
    // Not suspended through a slot: cancelled before the wait, or a task's wait on the None token.
    if (state_) throw OperationCanceledException();
  }

  Task<> AsTask() &&;
  operator Task<>() &&;     // NOLINT(google-explicit-constructor)
  operator FrameWait() &&;  // NOLINT(google-explicit-constructor)

 protected:
  TokenNextFrameWait(FramePhase phase, bool yield, Detail::CancellationState* state)
      : state_(state), phase_(phase), yield_(yield) {}

 private:
  static void OnCancel(Detail::RegistrationNode& node);
  static void Register(Detail::TokenStepSlot& slot, Detail::CancellationState& state);
  // Takes a slot of this wait's own off the token and its entry (out of the list when the wait is
  // destroyed while waiting, else the entry, which the drain resumed, only forgets it) and gives
  // it back to the pool.
  static void Release(Detail::TokenStepSlot& slot, bool waiting) noexcept;
  void Abandon() noexcept;

  Detail::CancellationState* state_;
  Detail::TokenStepSlot* slot_ = nullptr;  // while suspended: the frame's slot, or one of its own
  FramePhase phase_;
  bool yield_;
  bool ownSlot_ = false;  // the awaiter is not a task
  uint8_t unused_ = 0;    // so that building the wait writes its four bytes in one store
};

namespace Detail {
// Holds an OwnedTokenNextFrameWait's token; a base before the wait, so the wait (which may still
// be linked on the token's state) ends first.
struct OwnedTokenHolder {
  CancellationToken owned;
};
}  // namespace Detail

// NextFrame and Yield with a temporary token: the wait holds the token, so it may be kept and
// awaited later (`auto w = Async::NextFrame(source.Token()); co_await w;`).
class [[nodiscard]] OwnedTokenNextFrameWait : private Detail::OwnedTokenHolder, public TokenNextFrameWait {
 public:
  OwnedTokenNextFrameWait(FramePhase phase, bool yield, CancellationToken&& token)
      : Detail::OwnedTokenHolder{std::move(token)},
        TokenNextFrameWait(phase, yield, Detail::TokenAccess::State(owned)) {}
};

namespace Async {

// Resumes at the next run of `phase`: later in this frame if that stage's queue has not begun
// draining yet, otherwise next frame (so a continuation that the stage itself resumed waits a frame).
// (The overloads without a token take the fast path of NextFrameWait.)
inline NextFrameWait Yield(FramePhase phase = FramePhase::Update) { return NextFrameWait(phase, true); }
inline TokenNextFrameWait Yield(FramePhase phase, const CancellationToken& token) {
  return TokenNextFrameWait(phase, true, token);
}
inline OwnedTokenNextFrameWait Yield(FramePhase phase, CancellationToken&& token) {
  return OwnedTokenNextFrameWait(phase, true, std::move(token));
}
// Resumes at `phase` of a later frame, never the current one.
inline NextFrameWait NextFrame(FramePhase phase = FramePhase::Update) { return NextFrameWait(phase, false); }
inline TokenNextFrameWait NextFrame(FramePhase phase, const CancellationToken& token) {
  return TokenNextFrameWait(phase, false, token);
}
inline OwnedTokenNextFrameWait NextFrame(FramePhase phase, CancellationToken&& token) {
  return OwnedTokenNextFrameWait(phase, false, std::move(token));
}
inline TokenNextFrameWait NextFrame(const CancellationToken& token) {
  return TokenNextFrameWait(FramePhase::Update, false, token);
}
inline OwnedTokenNextFrameWait NextFrame(CancellationToken&& token) {
  return OwnedTokenNextFrameWait(FramePhase::Update, false, std::move(token));
}
// Resumes once `seconds` of scaled time (unscaled with ignoreTimeScale) have passed, counted from
// the next frame's delta; stands still while the time scale is 0. Checked in the update phase.
// Negative or NaN seconds throw std::invalid_argument at the call.
FrameWait Delay(double seconds, bool ignoreTimeScale = false, WaitToken token = {});
inline FrameWait Delay(double seconds, WaitToken token) { return Delay(seconds, false, std::move(token)); }
// Resumes at `phase` of the frame `frames` frames from now (0 completes at once; negative throws
// std::invalid_argument).
FrameWait DelayFrame(int frames, WaitToken token = {}, FramePhase phase = FramePhase::Update);
// Polls `predicate` once per frame at `phase` (first poll in the next frame, never inside the
// call) and resumes when it returns true (WaitWhile: false). A throwing predicate fails the wait.
FrameWait WaitUntil(std::function<bool()> predicate, WaitToken token = {}, FramePhase phase = FramePhase::Update);
FrameWait WaitWhile(std::function<bool()> predicate, WaitToken token = {}, FramePhase phase = FramePhase::Update);

// Continues on the main thread: at once when already there, else from MainThreadQueue at the
// start of the next frame.
struct SwitchToMainThreadAwaiter {
  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}
};
inline SwitchToMainThreadAwaiter SwitchToMainThread() { return {}; }

namespace Internal {
using Engine::Detail::TaskAccess;
using Engine::Detail::TaskStateBase;
using StateList = std::vector<std::shared_ptr<TaskStateBase>>;
// Completes when every state succeeded, fails with the first failure as soon as it happens.
Task<> WhenAllStates(StateList states);
// Completes with the index of the first state to end, or fails with its failure.
Task<int> WhenAnyStates(StateList states);

template <class T>
StateList StatesOf(const std::vector<Task<T>>& tasks) {
  StateList states;
  states.reserve(tasks.size());
  for (const auto& t : tasks) {
    if (!t.IsValid()) throw std::invalid_argument("WhenAll/WhenAny: an empty Task in the list");
    states.push_back(TaskAccess::State(t));
  }
  return states;
}

template <class T>
Task<std::vector<T>> CollectResults(Task<> all, std::vector<Task<T>> tasks) {
  co_await all;
  std::vector<T> results;
  results.reserve(tasks.size());
  for (auto& t : tasks) results.push_back(t.GetResult());
  co_return results;
}

template <class... Ts>
Task<std::tuple<Ts...>> CollectTuple(Task<> all, Task<Ts>... tasks) {
  co_await all;
  co_return std::tuple<Ts...>(tasks.GetResult()...);
}
}  // namespace Internal

// Completes when all tasks completed; fails as soon as one fails (with that failure), the others
// keep running. An empty list completes at once.
inline Task<> WhenAll(const std::vector<Task<>>& tasks) { return Internal::WhenAllStates(Internal::StatesOf(tasks)); }
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  auto all = Internal::WhenAllStates(Internal::StatesOf(tasks));
  return Internal::CollectResults<T>(std::move(all), std::move(tasks));
}
template <class... Ts>
auto WhenAll(Task<Ts>... tasks) {
  if constexpr ((std::is_void_v<Ts> && ...)) {
    return WhenAll(std::vector<Task<>>{std::move(tasks)...});
  } else {
    static_assert(((!std::is_void_v<Ts>)&&...), "WhenAll: mix of Task<> and Task<T>; convert or split them");
    Internal::StateList states{Internal::TaskAccess::State(tasks)...};
    auto all = Internal::WhenAllStates(std::move(states));
    return Internal::CollectTuple<Ts...>(std::move(all), std::move(tasks)...);
  }
}

// The index of the first task to end; fails with that task's failure if it failed. The others keep
// running. An empty list throws std::invalid_argument at the call.
template <class T>
Task<int> WhenAny(const std::vector<Task<T>>& tasks) {
  if (tasks.empty()) throw std::invalid_argument("WhenAny: no tasks to wait for");
  return Internal::WhenAnyStates(Internal::StatesOf(tasks));
}
template <class... Ts>
Task<int> WhenAny(const Task<Ts>&... tasks) {
  Internal::StateList states{Internal::TaskAccess::State(tasks)...};
  if (states.empty()) throw std::invalid_argument("WhenAny: no tasks to wait for");
  return Internal::WhenAnyStates(std::move(states));
}

}  // namespace Async
}  // namespace Engine
