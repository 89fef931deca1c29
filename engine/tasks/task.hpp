#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/frame_pool.hpp"

namespace Engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace Detail {

enum class TaskStatus : uint8_t { Pending, Succeeded, Faulted, Canceled };

bool IsCancellation(const std::exception_ptr& error);
void ReportUnobserved(const std::exception_ptr& error);

// Resumes `handle` and then every continuation that a finishing task hands back, in a loop.
// Symmetric transfer alone relies on the compiler turning the transfer into a tail call, which
// g++ does not do at low optimisation (the sanitizer build); the driver keeps long chains of
// completions flat whatever the build. Every resume inside the library goes through it.
struct ResumeDriver {
  void* current = nullptr;
  std::coroutine_handle<> next;
  void* entry = nullptr;  // a step drain's: the list entry it resumes (keep-in-place, task_module.hpp)
};
inline thread_local ResumeDriver* currentDriver = nullptr;

// Makes `driver` the current one for its lifetime; a loop of resumes can share one.
struct ResumeScope {
  ResumeDriver driver;
  ResumeDriver* outer;
  ResumeScope() : outer(currentDriver) { currentDriver = &driver; }
  ResumeScope(const ResumeScope&) = delete;
  ResumeScope& operator=(const ResumeScope&) = delete;
  ~ResumeScope() { currentDriver = outer; }
  void Resume(std::coroutine_handle<> handle) {
    while (handle) {
      driver.current = handle.address();
      handle.resume();
      handle = std::exchange(driver.next, {});
    }
  }
};

inline void Resume(std::coroutine_handle<> handle) { ResumeScope().Resume(handle); }

// The bookkeeping of a live coroutine frame: its place in the engine's list of frames (so a reset
// can destroy those that never resume) and the object it keeps alive. It lives in the task's
// state, not in the frame, so the frame itself stays small: a resume touches as little memory as
// possible.
struct FrameLink {
  std::coroutine_handle<> self;
  FrameLink* prev = nullptr;
  FrameLink* next = nullptr;
  void* registry = nullptr;
  std::shared_ptr<const Object> keepAlive;
};

// The result side of a task, shared by the coroutine frame, every Task copy and completion
// sources. The frame frees itself when the body ends; the state lives while anyone holds it.
struct TaskStateBase {
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase() {
    // A failure that nobody awaited, read or forgot explicitly still reaches the log.
    if (status == TaskStatus::Faulted && !observed) ReportUnobserved(error);
  }

  bool IsDone() const { return status != TaskStatus::Pending; }

  void SetError(std::exception_ptr e) {
    error = std::move(e);
    status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
  }

  void AddContinuation(std::coroutine_handle<> h) {
    if (!first)
      first = h;
    else
      more.push_back(h);
  }
  // A suspended awaiter that is destroyed (engine reset) takes itself off the list.
  void RemoveContinuation(std::coroutine_handle<> h) {
    if (first == h) first = {};
    for (auto& m : more)
      if (m == h) m = {};
  }

  // Called once the status is final. Resumes every awaiter but the last in await order and
  // returns the last, for the caller to resume (a finishing frame transfers to it directly).
  std::coroutine_handle<> Finish() {
    if (forgotten && status == TaskStatus::Faulted && !observed) {
      observed = true;
      ReportUnobserved(error);
    }
    std::coroutine_handle<> last = std::exchange(first, {});
    for (size_t i = 0; i < more.size(); ++i) {
      std::coroutine_handle<> next = std::exchange(more[i], {});
      if (!next) continue;
      if (last) Resume(last);
      last = next;
    }
    more.clear();
    return last;
  }
  void FinishAndResume() {
    if (auto h = Finish()) Resume(h);
  }

  void RethrowIfFailed() {
    observed = true;
    if (error) std::rethrow_exception(error);
  }

  TaskStatus status = TaskStatus::Pending;
  bool forgotten = false;
  bool observed = false;
  std::exception_ptr error;
  std::coroutine_handle<> first;
  std::vector<std::coroutine_handle<>> more;
  FrameLink frame;  // used while a coroutine computes this state
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
  // Awaiters receive a copy, so one result serves many; a move-only result goes to the first.
  T TakeValue() {
    if constexpr (std::is_copy_constructible_v<T>)
      return *value;
    else
      return std::move(*value);
  }
};
template <>
struct TaskState<void> : TaskStateBase {};

// Task states come from the frame pool's blocks beside frames: a loop that awaits a fresh sub-task
// every frame allocates nothing once warm.
template <class T>
struct FrameAllocator {
  using value_type = T;
  FrameAllocator() = default;
  template <class U>
  FrameAllocator(const FrameAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateSideBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeSideBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const FrameAllocator<U>&) const noexcept {
    return true;
  }
};

template <class S>
std::shared_ptr<S> MakeState() {
  if constexpr (alignof(S) <= 16)
    return std::allocate_shared<S>(FrameAllocator<S>());
  else
    return std::make_shared<S>();
}

// Waits for a task's end without reading it (combinators read the result themselves).
struct StateAwaiter {
  std::shared_ptr<TaskStateBase> state;
  std::coroutine_handle<> waiting;
  // From the caller's state, typed or not, with no temporary (a converted or copied pointer): one
  // awaited inside a coroutine would sit in its frame, under a name GCC gives per translation unit,
  // and link-time optimisation then finds that frame's type differing between the units that
  // instantiate it.
  template <class S>
  requires std::is_base_of_v<TaskStateBase, S> StateAwaiter(const std::shared_ptr<S>& s)
      : state(s) {}  // NOLINT(google-explicit-constructor)
  StateAwaiter(StateAwaiter&& other) noexcept
      : state(std::move(other.state)), waiting(std::exchange(other.waiting, {})) {}
  StateAwaiter& operator=(StateAwaiter&&) = delete;
  ~StateAwaiter() {
    if (waiting && state && !state->IsDone()) state->RemoveContinuation(waiting);
  }
  bool await_ready() const noexcept { return state->IsDone(); }
  void await_suspend(std::coroutine_handle<> h) {
    waiting = h;
    state->AddContinuation(h);
  }
  void await_resume() noexcept { waiting = {}; }
};

template <class T>
struct TaskAwaiter : StateAwaiter {
  using StateAwaiter::StateAwaiter;
  T await_resume() {
    waiting = {};
    auto& s = static_cast<TaskState<T>&>(*state);
    s.RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return s.TakeValue();
  }
};

// Live coroutine frames are listed per engine, so a reset can destroy those that never resume.
void RegisterFrame(FrameLink& link);

template <class T>
struct IsObjectType : std::is_base_of<Object, std::remove_cv_t<T>> {};

// A member coroutine of an Object (or a coroutine whose first parameter is one) holds the
// object's memory until the frame ends, so a resumed body never touches freed memory.
template <class First>
std::shared_ptr<const Object> KeepAliveOf(First& first) {
  if constexpr (IsObjectType<First>::value) {
    return first.weak_from_this().lock();
  } else if constexpr (std::is_pointer_v<First>) {
    if constexpr (IsObjectType<std::remove_pointer_t<First>>::value)
      if (first) return first->weak_from_this().lock();
  }
  return nullptr;
}

// A member the promise builds and destroys by hand (in ReleaseFrame), so the coroutine body's
// own code carries no destructor for it.
template <class T>
struct ManualSlot {
  union {
    T value;
  };
  ManualSlot() : value() {}
  ManualSlot(const ManualSlot&) = delete;
  ManualSlot& operator=(const ManualSlot&) = delete;
  ~ManualSlot() {}
};

}  // namespace Detail
class TaskModule;
namespace Detail {

// Where a NextFrame/Yield wait sits on the step lists when its entry must be found again: a wait
// made by a coroutine that is not a task (its frame may be destroyed while waiting), or one with
// a token (a cancel takes it off). It lives in the wait, or in the task's frame (TokenStepSlot).
struct StepPlace {
  TaskModule* module;
  uint32_t slot;
  int8_t queue = -1;  // -1: in no queue
  uint8_t buffer;
};

// What a task's NextFrame/Yield waits with a token keep from one wait to the next
// (TokenNextFrameWait, async.hpp), so a loop that waits with its token every frame finds its list
// entry and its registration where the last wait left them. A task whose coroutine takes a token
// keeps one in its frame (FrameTokenPromise); any other takes one from the side pool at its first
// such wait and gives it back when its frame ends (ReleaseFrame), paying one pointer until then.
// The registration (the base; its `context` is the state it is linked on) stays linked between
// waits on one token and keeps its place in the cancel order, as the frame's step entry keeps its
// place in the drain: a cancel ends the task where its first wait on that token registered. The
// place follows the frame's entry while it has one (keep-in-place, task_module.hpp). `waiting` is
// the frame while it waits with this slot's token; a cancel clears it before it resumes the frame,
// which is how the wait tells a cancel from its turn. One cache line.
struct TokenStepSlot : RegistrationNode {
  StepPlace place;
  std::coroutine_handle<> waiting;
};
static_assert(sizeof(void*) != 8 || sizeof(TokenStepSlot) == 64, "a token wait's slot is one cache line");

// The promise holds its state and the slot of its token waits: everything else a frame needs lives
// in the state.
struct PromiseBase {
  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase();

  std::suspend_never initial_suspend() noexcept { return {}; }

  static void* operator new(std::size_t size) { return AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

  // Called once the typed state exists (the derived promise's constructor).
  template <class Promise, class... Args>
  void Start(Promise& promise, Args&... args) {
    FrameLink& link = state.value->frame;
    link.self = std::coroutine_handle<Promise>::from_promise(promise);
    if constexpr (sizeof...(Args) > 0) link.keepAlive = KeepAliveOf(std::get<0>(std::tie(args...)));
    RegisterFrame(link);
  }

  ManualSlot<std::shared_ptr<TaskStateBase>> state;
  TokenStepSlot* tokenStep = nullptr;
};

// Everything a frame does besides running its body stays out of line: inlined into every
// coroutine, it would make each resume save and restore registers for paths it never takes.
[[gnu::noinline]] void ReleaseFrame(PromiseBase& promise) noexcept;
[[gnu::noinline]] std::coroutine_handle<> FinishFrame(PromiseBase& promise) noexcept;
[[gnu::noinline]] void FailFrame(PromiseBase& promise) noexcept;

inline PromiseBase::~PromiseBase() { ReleaseFrame(*this); }

// Frees the frame, then hands control straight to the awaiter (no stack growth along a chain).
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    return FinishFrame(h.promise());
  }
  void await_resume() const noexcept {}
};

// Tells a promise's constructor that a derived promise starts the frame (it must name itself).
struct DeferStart {};

template <class T>
struct TaskPromise : PromiseBase {
  template <class... Args>
  explicit TaskPromise(Args&... args) : TaskPromise(DeferStart{}) {
    Start(*this, args...);
  }
  explicit TaskPromise(DeferStart) { state.value = MakeState<TaskState<T>>(); }
  TaskState<T>& State() { return static_cast<TaskState<T>&>(*state.value); }
  Task<T> get_return_object() noexcept;
  FinalAwaiter final_suspend() noexcept { return {}; }
  template <class U = T>
  requires std::is_convertible_v<U&&, T>
  void return_value(U&& value) {
    State().value.emplace(std::forward<U>(value));
    State().status = TaskStatus::Succeeded;
  }
  void unhandled_exception() noexcept { FailFrame(*this); }
};

template <>
struct TaskPromise<void> : PromiseBase {
  template <class... Args>
  explicit TaskPromise(Args&... args) : TaskPromise(DeferStart{}) {
    Start(*this, args...);
  }
  explicit TaskPromise(DeferStart) { state.value = MakeState<TaskState<void>>(); }
  Task<void> get_return_object() noexcept;
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept { state.value->status = TaskStatus::Succeeded; }
  void unhandled_exception() noexcept { FailFrame(*this); }
};

// Takes a token wait's slot off the step list and its token (ReleaseFrame, ~FrameTokenPromise).
[[gnu::noinline]] void TakeDownTokenStep(TokenStepSlot& slot) noexcept;
// A slot from the side pool, for a frame without one of its own, and its way back (taken down
// first): the frame's end gives back a task's, the wait's end that of another coroutine.
[[gnu::noinline]] TokenStepSlot* NewTokenStep();
void DeleteTokenStep(TokenStepSlot& slot) noexcept;

// The promise of a task whose coroutine takes a CancellationToken (std::coroutine_traits, below):
// such a task is the one likely to wait with it, so the slot of its token waits lives in its frame,
// beside the rest of what a wait touches, with no pointer to follow. One that only hands its token
// to other waits carries the slot's 64 bytes unused; a task without a token parameter carries a
// pointer only.
template <class T>
struct FrameTokenPromise : TaskPromise<T> {
  template <class... Args>
  explicit FrameTokenPromise(Args&... args) : TaskPromise<T>(DeferStart{}) {
    this->tokenStep = &frameTokenStep;
    this->Start(*this, args...);
  }
  FrameTokenPromise(const FrameTokenPromise&) = delete;
  FrameTokenPromise& operator=(const FrameTokenPromise&) = delete;
  ~FrameTokenPromise() {
    TakeDownTokenStep(frameTokenStep);
    this->tokenStep = nullptr;  // not the pool's to take back
  }

  TokenStepSlot frameTokenStep;
};

template <class... Args>
inline constexpr bool kTakesToken = (std::is_same_v<std::remove_cvref_t<Args>, CancellationToken> || ...);

struct TaskAccess;

}  // namespace Detail
}  // namespace Engine

// A Task coroutine that takes a CancellationToken (by value or reference) keeps the slot of its
// token waits in its frame (Detail::FrameTokenPromise); every other one takes it from the frame
// pool at its first token wait.
template <class T, class... Args>
struct std::coroutine_traits<Engine::Task<T>, Args...> {
  using promise_type = std::conditional_t<Engine::Detail::kTakesToken<Args...>, Engine::Detail::FrameTokenPromise<T>,
                                          Engine::Detail::TaskPromise<T>>;
};

namespace Engine {

// An eager coroutine task: calling a Task-returning coroutine runs its body synchronously up to
// the first real suspension. Copies share one result; any number of coroutines may await it and
// resume in await order. A failure is stored and rethrown to whoever awaits or reads it; a
// failure that nobody observes is logged as "Unobserved task exception: ...". Main thread only.
//
// Lambda coroutines: captures live in the closure, not the frame; pass what the body needs as
// parameters (copied into the frame) or keep the lambda alive until the task ends.
template <class T>
class [[nodiscard]] Task {
  static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; return a pointer or Ref");

 public:
  using promise_type = Detail::TaskPromise<T>;
  using ValueType = T;

  Task() = default;

  bool IsValid() const { return state_ != nullptr; }
  // True once the task ended in any way.
  bool IsCompleted() const { return state_ && state_->IsDone(); }
  bool IsCompletedSuccessfully() const { return state_ && state_->status == Detail::TaskStatus::Succeeded; }
  // Failed with anything but a cancellation.
  bool IsFaulted() const { return state_ && state_->status == Detail::TaskStatus::Faulted; }
  // Failed with OperationCanceledException (or a type derived from it).
  bool IsCanceled() const { return state_ && state_->status == Detail::TaskStatus::Canceled; }
  // The stored failure (null unless failed); reading it counts as observing it.
  std::exception_ptr Exception() const {
    if (!state_) return nullptr;
    state_->observed = true;
    return state_->error;
  }

  // The result of a finished task; rethrows its failure. std::logic_error while still running
  // (there is no blocking wait on the main thread).
  decltype(auto) GetResult() const {
    auto& s = Finished();
    s.RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*s.value);
  }
  decltype(auto) Result() const { return GetResult(); }

  // Fire and forget: a failure goes to the engine log as an unobserved error (a cancellation
  // does not); nothing ever terminates the process.
  void Forget() const {
    if (!state_) return;
    state_->forgotten = true;
    if (state_->status == Detail::TaskStatus::Faulted && !state_->observed) {
      state_->observed = true;
      Detail::ReportUnobserved(state_->error);
    }
  }

  // A task that ends like this one, or with OperationCanceledException as soon as `token` is
  // cancelled (this task keeps running).
  Task<T> AttachExternalCancellation(CancellationToken token) const;

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    Task task(Detail::MakeState<Detail::TaskState<T>>());
    task.state_->value.emplace(std::move(value));
    task.state_->status = Detail::TaskStatus::Succeeded;
    return task;
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    Task task(Detail::MakeState<Detail::TaskState<T>>());
    task.state_->status = Detail::TaskStatus::Succeeded;
    return task;
  }
  static Task FromException(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("Task::FromException needs an exception");
    Task task(Detail::MakeState<Detail::TaskState<T>>());
    task.state_->SetError(std::move(error));
    return task;
  }
  template <class E>
  requires std::is_base_of_v<std::exception, std::decay_t<E>>
  static Task FromException(E&& error) { return FromException(std::make_exception_ptr(std::forward<E>(error))); }
  static Task FromCanceled() { return FromException(OperationCanceledException()); }

  Detail::TaskAwaiter<T> operator co_await() const {
    if (!state_) throw std::logic_error("Awaiting an empty Task");
    return Detail::TaskAwaiter<T>(state_);
  }

 private:
  friend struct Detail::TaskPromise<T>;
  friend class TaskCompletionSource<T>;
  friend struct Detail::TaskAccess;
  explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : state_(std::move(state)) {}

  Detail::TaskState<T>& Finished() const {
    if (!state_) throw std::logic_error("Reading the result of an empty Task");
    if (!state_->IsDone()) throw std::logic_error("Reading the result of a Task that has not finished");
    return *state_;
  }

  std::shared_ptr<Detail::TaskState<T>> state_;
};

namespace Detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::static_pointer_cast<TaskState<T>>(state.value));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::static_pointer_cast<TaskState<void>>(state.value));
}
struct TaskAccess {
  template <class T>
  static const std::shared_ptr<TaskState<T>>& State(const Task<T>& task) {
    return task.state_;
  }
  template <class T>
  static Task<T> Make(std::shared_ptr<TaskState<T>> state) {
    return Task<T>(std::move(state));
  }
};
}  // namespace Detail

// The producer side of a Task that no coroutine computes (callbacks, events, other threads via
// MainThreadQueue). Copies share one task. Set* throw std::logic_error when the task already
// ended; TrySet* return false instead. Awaiters resume inside the Set call. Main thread only.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(Detail::MakeState<Detail::TaskState<T>>()) {}

  Engine::Task<T> Task() const { return Detail::TaskAccess::Make(state_); }

  template <class U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) {
    if (state_->IsDone()) return false;
    state_->value.emplace(std::move(value));
    state_->status = Detail::TaskStatus::Succeeded;
    state_->FinishAndResume();
    return true;
  }
  bool TrySetResult() requires std::is_void_v<T> {
    if (state_->IsDone()) return false;
    state_->status = Detail::TaskStatus::Succeeded;
    state_->FinishAndResume();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->IsDone() || !error) return false;
    state_->SetError(std::move(error));
    state_->FinishAndResume();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

  template <class U = T>
  requires(!std::is_void_v<U>) void SetResult(U value) {
    if (!TrySetResult(std::move(value))) throw std::logic_error("TaskCompletionSource already completed");
  }
  void SetResult() requires std::is_void_v<T> {
    if (!TrySetResult()) throw std::logic_error("TaskCompletionSource already completed");
  }
  void SetException(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("SetException needs an exception");
    if (!TrySetException(std::move(error))) throw std::logic_error("TaskCompletionSource already completed");
  }
  void SetCanceled() {
    if (!TrySetCanceled()) throw std::logic_error("TaskCompletionSource already completed");
  }

  bool IsCompleted() const { return state_->IsDone(); }

 private:
  std::shared_ptr<Detail::TaskState<T>> state_;
};

namespace Detail {
template <class T>
Task<> ForwardWithCancellation(std::shared_ptr<TaskState<T>> source, TaskCompletionSource<T> target,
                               CancellationToken token) {
  auto registration = token.Register([target]() mutable { target.TrySetCanceled(); });
  co_await StateAwaiter(source);
  registration.Dispose();
  if (target.IsCompleted()) co_return;  // cancelled first; the source's own outcome stays unobserved
  source->observed = true;
  if (source->error)
    target.TrySetException(source->error);
  else if constexpr (std::is_void_v<T>)
    target.TrySetResult();
  else
    target.TrySetResult(source->TakeValue());
}
}  // namespace Detail

template <class T>
Task<T> Task<T>::AttachExternalCancellation(CancellationToken token) const {
  if (!state_) throw std::logic_error("AttachExternalCancellation on an empty Task");
  if (!token.CanBeCanceled() || state_->IsDone()) return *this;
  if (token.IsCancellationRequested()) return FromCanceled();
  TaskCompletionSource<T> target;
  Detail::ForwardWithCancellation<T>(state_, target, token).Forget();
  return target.Task();
}

// Turns a callback-style operation into a task: `start` receives the completion callback and
// begins the work. The first call of the callback completes the task (later calls are ignored);
// a callback that arrives on another thread is moved to the main thread through MainThreadQueue.
// If `start` throws, the task fails with that exception. For operations with an error path, use
// a TaskCompletionSource directly (SetResult / SetException / SetCanceled from the callbacks).
template <class T = void>
Task<T> FromCallback(std::function<void(std::function<void(T)>)> start) requires(!std::is_void_v<T>);
Task<void> FromCallback(std::function<void(std::function<void()>)> start);

namespace Detail {
bool OnMainThread();
void PostToMain(std::function<void()> action);
}  // namespace Detail

template <class T>
Task<T> FromCallback(std::function<void(std::function<void(T)>)> start) requires(!std::is_void_v<T>) {
  TaskCompletionSource<T> source;
  try {
    start([source](T value) mutable {
      if (Detail::OnMainThread()) {
        source.TrySetResult(std::move(value));
      } else {
        Detail::PostToMain([source, value = std::move(value)]() mutable { source.TrySetResult(std::move(value)); });
      }
    });
  } catch (...) {
    source.TrySetException(std::current_exception());
  }
  return source.Task();
}

}  // namespace Engine
