#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/component.hpp"

namespace Engine {

class Routine;

// Identifies one started routine. Copies are cheap; a handle of a routine that ended (or never
// started) simply reports IsValid() false, and stopping it does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t Id() const { return id_; }
  // True while the routine exists (running or paused).
  bool IsValid() const;
  explicit operator bool() const { return IsValid(); }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

// What a routine may co_yield. `co_yield nullptr` (or NextFrame, or a number such as a progress
// value) waits one frame; yielding another Routine runs it at once, and this routine goes on, in the
// same step, when the inner one ends.
namespace Routines {

struct NextFrameInstruction {};
inline constexpr NextFrameInstruction NextFrame{};

// Scaled seconds, counted from the next frame's update; stands still while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
// Real seconds (the engine's real-time clock); ignores the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
// Resumes in the end-of-frame stage of this frame (of the next one when yielded at end of frame).
struct WaitForEndOfFrame {};
// Polled in the update stage from the next frame on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

}  // namespace Routines

// The pending wait of a suspended routine frame; the scheduler reads it.
struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Routine };
  Kind kind = Kind::None;
  int64_t frame = 0;   // frame in which the wait began (end of frame: the frame it fires in)
  double value = 0.0;  // remaining scaled seconds, or the real-time deadline
  std::function<bool()> predicate;
  uint64_t routine = 0;

  void Begin(Kind k);  // stamps the frame from the engine clock
};

// A frame-stepped generator. Created suspended; started with StartRoutine (on a component) or
// RoutineScheduler::Run, whose call runs its first step. A member coroutine of a Component keeps
// that component's memory alive for as long as the frame exists (the promise holds a shared_ptr),
// and the scheduler never resumes it once the component is destroyed.
class Routine {
 public:
  struct promise_type {
    promise_type() = default;
    template <class Self, class... Args>
    explicit promise_type(Self& self, Args&... /*args*/) {
      using Plain = std::remove_cvref_t<Self>;
      if constexpr (std::is_base_of_v<Component, Plain>) {
        auto* component = const_cast<Plain*>(&self);
        owner = std::static_pointer_cast<Component>(component->weak_from_this().lock());
      }
    }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) { return Next(); }
    std::suspend_always yield_value(Routines::NextFrameInstruction) { return Next(); }
    template <class N>
    requires std::is_arithmetic_v<N> std::suspend_always yield_value(N) { return Next(); }
    std::suspend_always yield_value(Routines::WaitForSeconds w);
    std::suspend_always yield_value(Routines::WaitForSecondsRealtime w);
    std::suspend_always yield_value(Routines::WaitForEndOfFrame);
    std::suspend_always yield_value(Routines::WaitUntil w);
    std::suspend_always yield_value(Routines::WaitWhile w);
    // Waits (polled each update from the next frame) until that routine no longer runs.
    std::suspend_always yield_value(RoutineHandle other);
    std::suspend_always yield_value(Routine&& nested);

    ~promise_type() {
      if (child) child.destroy();
    }

    RoutineWait wait;
    std::coroutine_handle<promise_type> child;  // owned nested routine, innermost runs
    std::exception_ptr error;
    std::shared_ptr<Component> owner;

   private:
    std::suspend_always Next() {
      wait.Begin(RoutineWait::Kind::NextFrame);
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Hands the frame over (the scheduler owns it from then on).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace Engine
