#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_animation.hpp"
#include "engine/ui/graphic.hpp"
#include "games/mechanics/axis_drags/axis_drag_math.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/box_area.hpp"

namespace Games::Mechanics::AxisDrags {

enum class WinDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// The player drags a plug (picked by the area under the finger) inside a free rectangle; it may
// pass the edge toward its socket only lined up with it, and then moves only vertically. Released
// in the socket it snaps to `winPosition` (InOutQuint over `tweenDuration`), the battery fills
// over `chargeDuration` and the step completes; without a battery it completes after the snap.
// `batteryLow` blinks from the start of a run while the component lives (one blink at a time).
// `Left` and `Right` sockets have no behaviour: the plug does not move.
class DragToPlug : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kBlinkInterval = 0.5f;
  static constexpr float kCompleteSoundDelay = 0.2f;

  Engine::Ref<Engine::Image> battery;
  Engine::Ref<Engine::Image> batteryLow;
  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea;
  Engine::Ref<Engine::Transform> dragObject;
  WinDirection winDirection = WinDirection::Up;
  Engine::Ref<Engine::Transform> winPosition;
  // The plug's shake, set up in the template (a looping local move, say); played while the
  // battery is low and rewound at the win.
  Engine::Ref<Engine::TweenAnimation> shakeAnim;
  float delta = 0.0f;
  float worldPosYLimitUpper = 0.0f;
  float worldPosYLimitLower = 0.0f;
  float worldPosXLimitRight = 0.0f;
  float worldPosXLimitLeft = 0.0f;
  float worldPosYWinUp = 0.0f;
  float worldPosXWinUp = 0.0f;
  float worldPosYWinDown = 0.0f;
  float worldPosXWinDown = 0.0f;
  std::string dragSound;
  std::string snapSound;
  std::string completeSound;
  float chargeDuration = 2.0f;
  Engine::Vector2 prevFingerScreenPosition{0.0f};
  bool canMoveUp = true;
  bool canMoveDown = true;
  bool canSideMove = true;
  bool moved = false;
  bool startSnap = false;
  bool completed = false;
  bool dragging = false;
  bool selected = false;
  float tweenDuration = 0.5f;
  float batteryFill = 0.0f;
  bool movable = true;
  bool won = false;

  PlugLimits Limits() const;
  void MoveWinDirUp(float offsetX, float offsetY);
  void MoveWinDirDown(float offsetX, float offsetY);
  void CheckWinConditionUp();
  void CheckWinConditionDown();

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
  void OnDisable() override;

 private:
  void Accept();
  Engine::Routine WinMove();
  Engine::Routine ChargeBattery();
  Engine::Routine BlinkCoroutine();
  void StopBlink();

  Engine::RoutineHandle blink_;
};

}  // namespace Games::Mechanics::AxisDrags
