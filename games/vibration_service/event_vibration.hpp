#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games::VibrationService {

// Vibrates when the button or toggle on its object is used: a click plays 20 ms, a toggle turned
// on plays `timeMs` (turning it off plays nothing). Durations are milliseconds.
class EventVibration : public Engine::Component {
 public:
  static constexpr std::int64_t kClickMs = 20;

  std::int64_t timeMs = 1000;

  bool WantsFrameSteps() const override { return false; }

 protected:
  // Takes the vibration service from the locator and listens to the button and the toggle.
  void Start() override;
  void OnDestroy() override;

 private:
  void OnClick();
  void OnToggle(bool on);

  std::shared_ptr<VisualFlow::Services::IVibrationService> vibration_;
  bool listening_ = false;
};

}  // namespace Games::VibrationService
