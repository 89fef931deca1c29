#include "games/mechanics/taps/tap_to_execute_action.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/templates/instantiate.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

Engine::Task<> TapToExecuteAction::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToExecuteAction::FingerTapHandler);
  handlers.up = Handler(this, &TapToExecuteAction::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, std::move(cancellationToken));
}

void TapToExecuteAction::FingerUpHandler(Engine::Finger& /*finger*/) { switching = false; }

void TapToExecuteAction::SwitchState() {
  switching = true;
  currentState = !currentState;
  if (auto on = switchOn.Lock()) on->SetActive(currentState);
  if (auto off = switchOff.Lock()) off->SetActive(!currentState);
}

void TapToExecuteAction::FingerTapHandler(Engine::Finger& finger) { HandleTap(finger).Forget(); }

Engine::Task<> TapToExecuteAction::HandleTap(Engine::Finger finger) {
  // The copy's run may outlast this switch's handler call; the switch's memory stays meanwhile.
  const auto pin = weak_from_this().lock();
  try {
    const auto* area = tapArea.TryGet();
    if (!area || !TappedInside(*area, finger) || switching) co_return;
    SwitchState();
    if (currentState) {
      auto* parent = actionPos.TryGet();
      executing = Engine::Instantiate(executeAction, parent);
      if (!executing) {
        Engine::Log::Error(GetSceneObject().Name() + ": no action to copy at switch-on");
        co_return;
      }
      onSwitchOn.Invoke();
      auto copy = executing.Lock();
      if (!copy) co_return;  // the switch-on event took it away again
      auto run = copy->Execute({});
      copy.reset();
      co_await std::move(run);
    } else {
      onSwitchOff.Invoke();
      StopSound(onSound);
      // The first switch-off of a switch that started on has no copy to destroy.
      if (auto copy = executing.Lock()) Engine::Object::Destroy(copy->SceneObjectRef());
    }
  } catch (const Engine::OperationCanceledException&) {
    // A copy destroyed at switch-off or with its level: its run is over, nothing failed.
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

}  // namespace Games::Mechanics
