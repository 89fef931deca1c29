#pragma once
#include <cstdint>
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

// Finger handlers added together and removed together by their subscription tokens, so another
// run or mechanic never loses its own. Reactive components hold one from OnEnable to OnDisable;
// destruction removes what is still added.
class FingerSubscriptions {
 public:
  FingerSubscriptions() = default;
  explicit FingerSubscriptions(const FingerHandlers& handlers) { Add(handlers); }
  ~FingerSubscriptions() { Remove(); }
  FingerSubscriptions(const FingerSubscriptions&) = delete;
  FingerSubscriptions& operator=(const FingerSubscriptions&) = delete;

  // Replaces what this holds.
  void Add(const FingerHandlers& handlers);
  void Remove();

 private:
  std::uint64_t down_ = 0;
  std::uint64_t update_ = 0;
  std::uint64_t up_ = 0;
  std::uint64_t tap_ = 0;
};

// The reactive components' finger-down rule: the touch layer settles the selection during the
// same finger-down event, so `method` is called at the end of that frame, with the finger as it
// was at the down, and only when the component still exists and is active and enabled then.
FingerHandler AtEndOfFrame(Engine::Component& self, std::function<void(Engine::Finger&)> method);
template <class T>
FingerHandler AfterSelection(T* self, void (T::*method)(Engine::Finger&)) {
  return AtEndOfFrame(*self, [self, method](Engine::Finger& finger) { (self->*method)(finger); });
}

// The handlers of a mechanic that follows the whole press: its FingerDownHandler,
// FingerUpdateHandler and FingerUpHandler, each bound with `Handler`.
template <class T>
FingerHandlers PressHandlers(T* self) {
  FingerHandlers handlers;
  handlers.down = Handler(self, &T::FingerDownHandler);
  handlers.update = Handler(self, &T::FingerUpdateHandler);
  handlers.up = Handler(self, &T::FingerUpHandler);
  return handlers;
}

// Base of the reactive components: while enabled one holds the handlers `EnabledHandlers` gives,
// added at OnEnable and removed at OnDisable (and at destruction); it has no frame steps. A
// component with more to do at switching overrides the hooks and calls these where its handlers
// belong among the rest.
class ReactiveComponent : public Engine::Component {
 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnEnable() override { subscriptions_.Add(EnabledHandlers()); }
  void OnDisable() override { subscriptions_.Remove(); }
  // Asked at each enabling.
  virtual FingerHandlers EnabledHandlers() = 0;

 private:
  FingerSubscriptions subscriptions_;
};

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
