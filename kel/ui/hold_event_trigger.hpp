#pragma once
#include "engine/core/component.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/ui/event_system.hpp"

namespace Kel::UI {

// Turns a pointer on its object into press, hold and release: OnDown at the press, OnHold on
// every frame once the press has lasted MinDuration, OnUnhold on release or when the pointer
// leaves the object (even if nothing was pressed).
class HoldEventTrigger : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IPointerExitHandler {
 public:
  static constexpr float MinDuration = 0.2f;

  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;
  void OnPointerExit(Engine::PointerEventData& data) override;

  Engine::TemplateEvent<>& OnDown() { return _onDown; }
  Engine::TemplateEvent<>& OnHold() { return _onHold; }
  Engine::TemplateEvent<>& OnUnhold() { return _onUnhold; }
  bool IsHolding() const { return _hold; }
  bool IsPointerDown() const { return isPointerDown; }

  // Bound in the template.
  Engine::TemplateEvent<> _onDown;
  Engine::TemplateEvent<> _onHold;
  Engine::TemplateEvent<> _onUnhold;

 protected:
  void Update() override;
  // A switched-off trigger never hears its pointer's release, so the press ends here.
  void OnDisable() override;

 private:
  void Release();

  bool isPointerDown = false;
  bool _hold = false;
  float _timer = 0.0f;
};

}  // namespace Kel::UI
