#pragma once
#include <memory>

#include "engine/core/delegate.hpp"
#include "engine/core/object.hpp"

namespace VisualFlow::Drag {

// A handler for the touch events that calls `method` on `self`. Handlers run user code (hooks,
// template events, side actions) that may destroy the step: each call holds the step's memory for
// its length, and a call after the step was destroyed does nothing.
template <class T, class... Args>
Engine::Delegate<void(Args...)> GuardedHandler(T* self, void (T::*method)(Args...)) {
  return [weak = std::weak_ptr<Engine::Object>(self->weak_from_this()), self, method](Args... args) {
    const auto pin = weak.lock();
    if (!pin || self->IsDestroyed()) return;
    (self->*method)(args...);
  };
}

}  // namespace VisualFlow::Drag
