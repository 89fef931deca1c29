#pragma once
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace VisualFlow::Actions {

// The waits of level scripts. Both poll once per frame in the update phase, the first poll in
// the update after the wait starts. A token already cancelled fails the wait at once; one
// cancelled later is noticed at the next poll (Cancel itself resumes no waiting step). A destroyed
// owner counts as a cancellation, so a step left running never acts for a despawned level.

// Ends in the update in which `done` first returns true; a throwing `done` fails the wait.
Engine::Task<> PollUntil(const Engine::Object& owner, std::function<bool()> done, Engine::CancellationToken token);

// PollUntil for a step whose own end is a cancellation as much as `done` is: a cancelled token or
// a destroyed owner ends it normally. `close` (the step's unsubscribing and tidying) runs on every
// way out, before a failure of `done` passes on to the caller.
template <class Close>
Engine::Task<> PollUntilAbsorbingCancel(const Engine::Object& owner, std::function<bool()> done,
                                        Engine::CancellationToken token, Close close) {
  std::exception_ptr failure;
  try {
    co_await PollUntil(owner, std::move(done), std::move(token));
  } catch (const Engine::OperationCanceledException&) {
  } catch (...) {
    failure = std::current_exception();
  }
  close();
  if (failure) std::rethrow_exception(failure);
}

// Counts scaled time (standing still while the time scale is 0) from the next update; 0 ends in
// the next update; negative or NaN seconds fail at once with std::invalid_argument.
Engine::Task<> DelayScaled(const Engine::Object& owner, double seconds, Engine::CancellationToken token);

}  // namespace VisualFlow::Actions
