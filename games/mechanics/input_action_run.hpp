#pragma once
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/delegate.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace Games::Mechanics {

using FingerHandler = Engine::Delegate<void(Engine::Finger&)>;

// The finger handlers one run of an input action adds; empty ones are not added.
struct FingerHandlers {
  FingerHandler down;
  FingerHandler update;
  FingerHandler up;
  FingerHandler tap;
};

// A handler bound to a member of a mechanic: it holds the mechanic's memory for the call and does
// nothing once the mechanic is destroyed (handlers run template events that may destroy it).
template <class T>
FingerHandler Handler(T* self, void (T::*method)(Engine::Finger&)) {
  return VisualFlow::Drag::GuardedHandler(self, method);
}

// The shape every input action's run takes: add the handlers to the touch layer, wait (one poll
// per update) until `completed` answers true, then remove exactly what was added and run
// `cleanUp`. The clean-up runs however the wait ends, normally, by the token's cancellation, by a
// destroyed owner or by a failing `completed`; a cancellation or a failure then passes on to the
// caller, so the action's exit step does not run. Nothing is cleaned while the run is merely
// suspended between frames. Fill the handlers in a local first: g++ 12 frees a braced temporary
// inside a co_await expression twice.
Engine::Task<> RunInputAction(Engine::Component& owner, FingerHandlers handlers, std::function<bool()> completed,
                              Engine::CancellationToken token, std::function<void()> cleanUp = {});

}  // namespace Games::Mechanics
