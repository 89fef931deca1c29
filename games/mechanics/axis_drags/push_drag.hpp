#pragma once
#include <string>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics::AxisDrags {

// The player drags an object down (picked by selection) while every finger update pushes a
// physics object up to its ceiling. Won when the dragged object reaches `winYPosition`. Each
// moving update steps 0.1 x `speed` world units whatever the finger's distance; below
// `touchYPosition` the factor drops by 1.5 (a factor below 1.5 turns the step round). The
// completion flag is never reset, so a won step ends at once when run again.
class DragToPush : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kStepPerSpeed = 0.1f;
  static constexpr float kResistance = 1.5f;
  static constexpr float kMinSquaredMove = 0.1f;
  static constexpr float kPushUpImpulse = 2.0f;

  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> dragTarget;
  Engine::Ref<Engine::Rigidbody2D> pushBackObjRb;
  Engine::Ref<Engine::Transform> pushBackObj;
  float maxPushUp = 0.0f;
  float maxYPosition = 0.0f;
  float winYPosition = 0.0f;
  float speed = 1.0f;
  float touchYPosition = 0.0f;
  Engine::Vector2 prevScreenPosition{0.0f};
  bool completed = false;
  bool dragging = false;
  float tempSpeed = 0.0f;
  std::string pushSFX;
  std::string completePushSFX;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  void PushBack();
};

}  // namespace Games::Mechanics::AxisDrags
