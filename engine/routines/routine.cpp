#include "engine/routines/routine.hpp"

#include "engine/core/player.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Engine {

bool RoutineHandle::IsValid() const { return id_ != 0 && RoutineScheduler::IsRunning(*this); }

void RoutineWait::Begin(Kind k) {
  kind = k;
  frame = Time::FrameCount();
  value = 0.0;
  predicate = nullptr;
  routine = 0;
  if (k == Kind::EndOfFrame) {
    // Outside a frame, or at/after the end-of-frame stage, the next end of frame is next frame's.
    const bool before = Player::IsInFrame() && Player::CurrentStage() < FrameStage::EndOfFrame;
    if (!before) ++frame;
  }
}

using Promise = Routine::promise_type;

std::suspend_always Promise::yield_value(Routines::WaitForSeconds w) {
  wait.Begin(RoutineWait::Kind::Seconds);
  wait.value = w.seconds;
  return {};
}

std::suspend_always Promise::yield_value(Routines::WaitForSecondsRealtime w) {
  wait.Begin(RoutineWait::Kind::Realtime);
  wait.value = Time::RealtimeSinceStartup() + static_cast<double>(w.seconds);
  return {};
}

std::suspend_always Promise::yield_value(Routines::WaitForEndOfFrame) {
  wait.Begin(RoutineWait::Kind::EndOfFrame);
  return {};
}

std::suspend_always Promise::yield_value(Routines::WaitUntil w) {
  wait.Begin(RoutineWait::Kind::Until);
  wait.predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Promise::yield_value(Routines::WaitWhile w) {
  wait.Begin(RoutineWait::Kind::While);
  wait.predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Promise::yield_value(RoutineHandle other) {
  wait.Begin(RoutineWait::Kind::Routine);
  wait.routine = other.Id();
  return {};
}

std::suspend_always Promise::yield_value(Routine&& nested) {
  // An empty routine counts as one that ended at once: this routine goes on next frame.
  wait.Begin(RoutineWait::Kind::NextFrame);
  if (!nested) return {};
  if (child) child.destroy();
  child = nested.Release();
  child.promise().wait = RoutineWait{};  // ready: its first step runs in this same step
  wait.kind = RoutineWait::Kind::None;
  return {};
}

}  // namespace Engine
