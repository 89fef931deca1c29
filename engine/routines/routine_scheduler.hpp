#pragma once
#include <string_view>

#include "engine/routines/routine.hpp"

namespace Engine {

// Routines of a component: they stop when the component's object becomes inactive or the
// component is destroyed (checked before every resume and once per update), and run in the
// update stage before the global scheduler. The first step runs inside the start call. Starting
// on an inactive object or a destroyed component logs an error and returns an empty handle.
namespace Routines {
RoutineHandle Start(Component& owner, Routine routine);
void Stop(RoutineHandle handle);
void StopAll(Component& owner);
// Lets the engine stop a component's routines at the exact moment its object is switched off
// (otherwise noticed at the next update).
void OnComponentDisabled(Component& owner);
}  // namespace Routines

inline RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return Routines::Start(owner, std::move(routine));
}
inline void StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
inline void StopAllRoutines(Component& owner) { Routines::StopAll(owner); }

// The application-wide scheduler of frame-stepped routines. Its routines are not tied to an
// object's active state; a member routine of a component still ends when that component is
// destroyed. Tags group routines for Pause, Resume and Kill.
class RoutineScheduler {
 public:
  static RoutineHandle Run(Routine routine, std::string_view tag = {});
  static bool Pause(RoutineHandle handle);
  static int Pause(std::string_view tag);
  static bool Resume(RoutineHandle handle);
  static int Resume(std::string_view tag);
  static bool Kill(RoutineHandle handle);
  static int Kill(std::string_view tag);
  // Kills every routine of this scheduler (component routines are left alone).
  static int KillAll();
  static bool IsRunning(RoutineHandle handle);  // paused counts as running
  static bool IsPaused(RoutineHandle handle);
  static int Count();  // scheduler routines that exist now
};

}  // namespace Engine
