/*
 * Ties finger handlers to the touch layer for as long as an action or component needs them. A run
 * subscribes, polls for completion, unsubscribes, cleans up and only then passes on a failure.
 * Handlers that must see the settled selection are instead postponed to the end of the frame by a
 * detached task.
 */
#include "games/mechanics/input_action_run.hpp"

#include <exception>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/tasks/async.hpp"
#include "engine/touch/touch.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

void FingerSubscriptions::Add(const FingerHandlers& handlers) {
  // Without this the old tokens would be overwritten and their handlers could no longer be
  // removed.
  Remove();
  down_ = Engine::Touch::OnFingerDown().Add(handlers.down);
  update_ = Engine::Touch::OnFingerUpdate().Add(handlers.update);
  up_ = Engine::Touch::OnFingerUp().Add(handlers.up);
  tap_ = Engine::Touch::OnFingerTap().Add(handlers.tap);
}

void FingerSubscriptions::Remove() {
  // Each token is zeroed as it is handed over, so a second Remove, such as the destructor's, does
  // not reuse it.
  Engine::Touch::OnFingerDown().Remove(std::exchange(down_, 0));
  Engine::Touch::OnFingerUpdate().Remove(std::exchange(update_, 0));
  Engine::Touch::OnFingerUp().Remove(std::exchange(up_, 0));
  Engine::Touch::OnFingerTap().Remove(std::exchange(tap_, 0));
}

namespace {

// Parameters are taken by value because the task outlives the handler call that started it.
Engine::Task<> CallAtEndOfFrame(std::weak_ptr<Engine::Object> weak, Engine::Component* self,
                                std::function<void(Engine::Finger&)> method, Engine::Finger finger) {
  co_await Engine::Async::Yield(Engine::FramePhase::EndOfFrame);
  // self is a raw pointer, so it is read only after the lock succeeds, and the pin keeps its
  // memory through the call.
  const auto pin = weak.lock();
  if (!pin || self->IsDestroyed() || !self->IsActiveAndEnabled()) co_return;
  method(finger);
}

}  // namespace

FingerHandler AtEndOfFrame(Engine::Component& self, std::function<void(Engine::Finger&)> method) {
  return [weak = std::weak_ptr<Engine::Object>(self.weak_from_this()), self = &self,
          method = std::move(method)](Engine::Finger& finger) {
    if (weak.expired() || self->IsDestroyed()) return;
    CallAtEndOfFrame(weak, self, method, finger).Forget();
  };
}

Engine::Task<> RunInputAction(Engine::Component& owner, FingerHandlers handlers, std::function<bool()> completed,
                              Engine::CancellationToken token, std::function<void()> cleanUp) {
  // The clean-up may read the mechanic after a handler destroyed it; its memory stays until then.
  const auto pin = owner.weak_from_this().lock();
  FingerSubscriptions subscriptions(handlers);
  std::exception_ptr failure;
  try {
    co_await VisualFlow::Actions::PollUntil(owner, std::move(completed), token);
  } catch (...) {
    failure = std::current_exception();
  }
  // Done before the clean-up, so no finger event can reach these handlers once it has begun.
  subscriptions.Remove();
  if (cleanUp) {
    if (!failure) {
      cleanUp();
    } else {
      try {
        cleanUp();
      } catch (...) {
        // The run's own failure is what the caller needs to see; the clean-up's is only logged.
        Engine::Log::Exception(std::current_exception());
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Games::Mechanics
