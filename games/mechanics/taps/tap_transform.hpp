#pragma once
#include <string>

#include "engine/core/transform.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// Each tap in `tapArea` (never over a UI element, never during a turn) turns `rotateObject` a
// quarter turn clockwise: world Euler angles (0, 0, z - 90) over `rotateDuration` with `ease`,
// the shortest way. After each turn, and at entering, the step checks the world z angle against
// `winAngle`; once it matches, the run ends and the object slides onto `snapPosition` (the run does
// not wait for the slide).
//
// Entering replaces the base step: it only clears `completed` and checks, so the base's entering
// effects (flags, onEnter) do not happen.
//
// Angles: the engine reports z in [0, 360) as float, so a start off the quarter-turn grid (say 30)
// would pick up rounding noise from every quaternion round trip and, turn after turn, drift off
// `winAngle`. Each turn therefore starts from the reported angle snapped to a 1/1024-degree grid,
// and the check counts the angles as equal when they meet on that grid (within half a step, across
// the 0/360 seam). Any visible difference still never solves the step.
class TapToRotateWithSnap : public VisualFlow::Actions::VisualAction, public VisualFlow::Actions::IMechanic {
 public:
  static constexpr float kAngleGrid = 1.0f / 1024.0f;

  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  Engine::Ease ease = Engine::Ease::Linear;
  Engine::Ref<Engine::Transform> rotateObject;
  float rotateDuration = 0.0f;
  float winAngle = 0.0f;
  Engine::Ref<Engine::Transform> snapPosition;
  float snapDuration = 0.0f;
  std::string rotateSound;
  std::string snapSound;
  bool completed = false;
  bool isRotate = false;

  void FingerTapHandler(Engine::Finger& finger);
  void CheckCompleted();

  // The angle on the grid, in [0, 360).
  static float SnapAngle(float degrees);
  static bool SameAngle(float a, float b);

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine RotateEffect();
  Engine::Routine StartSnap();
};

// One tap in `tapArea` (never over a UI element, none once completed) shrinks `scaleObject` to
// (0, 0, 1) over `tweenDuration` (OutQuart) with `scaleSound` and a weak pulse; the step completes
// when that effect's wait is over. Taps before then start further effects. `completed` is never
// cleared, so a second run completes at once.
class TapToScale : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  Engine::Ref<Engine::Transform> scaleObject;
  float tweenDuration = 0.0f;
  std::string scaleSound;
  bool completed = false;

  void FingerTapHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine ScaleEffect();
};

}  // namespace Games::Mechanics
