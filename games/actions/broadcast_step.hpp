#pragma once
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/messenger.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Actions {

// A level-script step whose whole work is one event-hub broadcast without arguments: it sends
// `Key` inside OnExecuting and completes in the same call, whatever the token says; each run sends
// again. A listener's failure fails the step.
template <const Kel::EventSystem::EventName<>& Key>
class BroadcastStep : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken /*cancellationToken*/) override {
    Kel::EventSystem::Messenger::Broadcast(Key);
    co_return;
  }
};

}  // namespace Games::Actions
