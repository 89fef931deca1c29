/*
 * Pointer calls set the press state, and Update reads it each frame to time the hold.
 */
#include "kel/ui/hold_event_trigger.hpp"

#include "engine/core/time.hpp"

namespace Kel::UI {

void HoldEventTrigger::OnPointerDown(Engine::PointerEventData& /*data*/) {
  isPointerDown = true;
  _hold = false;
  _timer = 0.0f;
  _onDown.Invoke();
}

void HoldEventTrigger::OnPointerUp(Engine::PointerEventData& /*data*/) { Release(); }

void HoldEventTrigger::OnPointerExit(Engine::PointerEventData& /*data*/) { Release(); }

void HoldEventTrigger::Release() {
  isPointerDown = false;
  _hold = false;
  _timer = 0.0f;
  _onUnhold.Invoke();
}

void HoldEventTrigger::Update() {
  if (!isPointerDown) return;
  if (!_hold) {
    // With frames of 0.1 s the second one reaches 0.2, and _onHold fires in that same frame.
    _timer += Engine::Time::DeltaTime();
    if (_timer >= MinDuration) _hold = true;
  }
  if (_hold) _onHold.Invoke();
}

void HoldEventTrigger::OnDisable() {
  if (isPointerDown) Release();
}

}  // namespace Kel::UI
