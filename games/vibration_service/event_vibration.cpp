/*
 * Connects the button and toggle on one object to the vibration service. Start looks up the
 * service once and adds the listeners, the two handlers pass a duration to it, and OnDestroy takes
 * the listeners off again. Either control may be absent.
 */
#include "games/vibration_service/event_vibration.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/selectable.hpp"
#include "kel/services/service_locator.hpp"

namespace Games::VibrationService {

namespace {

using ClickListener = Engine::Delegate<void()>;
using ToggleListener = Engine::Delegate<void(bool)>;

}  // namespace

void EventVibration::Start() {
  vibration_ = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IVibrationService>();
  if (!vibration_) Engine::Log::Warning("EventVibration: no IVibrationService is registered; nothing will vibrate");
  // Bound weakly: the button may outlive this component.
  const std::weak_ptr<EventVibration> self = std::static_pointer_cast<EventVibration>(SharedFromThis());
  // The listeners are added even when no service was found; the handlers then do nothing, as each
  // tests the pointer.
  if (auto button = GetComponent<Engine::Button>())
    button->onClick.AddListener(ClickListener::Bind(self, &EventVibration::OnClick));
  if (auto toggle = GetComponent<Engine::Toggle>()) {
    toggle->onValueChanged.AddListener(ToggleListener::Bind(self, &EventVibration::OnToggle));
  }
  listening_ = true;
}

void EventVibration::OnDestroy() {
  // Destroyed before Start ran, the component has no listeners to remove.
  if (!listening_) return;
  listening_ = false;
  // No delegate was stored, so removal binds the same object and method again to match the one
  // Start added.
  const std::weak_ptr<EventVibration> self = std::static_pointer_cast<EventVibration>(SharedFromThis());
  if (auto button = GetComponent<Engine::Button>())
    button->onClick.RemoveListener(ClickListener::Bind(self, &EventVibration::OnClick));
  if (auto toggle = GetComponent<Engine::Toggle>()) {
    toggle->onValueChanged.RemoveListener(ToggleListener::Bind(self, &EventVibration::OnToggle));
  }
}

void EventVibration::OnClick() {
  if (vibration_) vibration_->Play(kClickMs);
}

void EventVibration::OnToggle(bool on) {
  if (on && vibration_) vibration_->Play(timeMs);
}

}  // namespace Games::VibrationService
