#pragma once
#include <string>

#include "engine/core/transform.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/tap_hold/base_tap_hold.hpp"

namespace Games::Mechanics {

// While `selectable` is selected, every finger update spins `rotateObject` about its own z at
// 190 degrees a second and grows it from 1 toward 1 + `maxOffsetScale`, with `rotateSFX` and a
// default pulse each time, adding the frame time to `currentRotateTime` (kept across presses and
// runs). The first selected update once that time reaches `rotateTimeInterval` completes the step
// with `completeSFX`. Any finger's release while selected stops the hum and deselects.
class HoldToRotate : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kDegreesPerSecond = 190.0f;

  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> rotateObject;
  float rotateTimeInterval = 0.0f;
  float currentRotateTime = 0.0f;
  float maxOffsetScale = 0.0f;
  bool isCompleted = false;
  std::string rotateSFX;
  std::string completeSFX;

  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Completes when a finger has stayed in the hold base's area for `timeInterval` seconds since it
// last entered it.
class HoldToGivenTimeInterval : public VisualFlow::TapHold::BaseTapHold {
 public:
  float timeInterval = 0.0f;
  float currentTime = 0.0f;

 protected:
  void OnStartExecuting() override {}
  void OnStartHold() override { currentTime = 0.0f; }
  void OnHold(Engine::Finger& finger) override;
};

}  // namespace Games::Mechanics
