/*
 * Two tap-driven steps run the same way: OnExecuting gives RunInputAction a tap handler and a test
 * of `completed`, the handler starts a routine, and the routine plays a tween, waits out its
 * duration and then settles `completed`. In the turning step CheckCompleted decides from the
 * object's actual rotation, so an object that enters at the right angle needs no turn. `isRotate`
 * spans a whole turn and keeps a second one from starting.
 */
#include "games/mechanics/taps/tap_transform.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

// fmod keeps the sign of its input, so negatives are lifted by 360 before rounding: -90 becomes
// 270. NaN and infinity pass through unchanged.
float TapToRotateWithSnap::SnapAngle(float degrees) {
  if (!std::isfinite(degrees)) return degrees;
  double d = std::fmod(static_cast<double>(degrees), 360.0);
  if (d < 0.0) d += 360.0;
  d = std::round(d / kAngleGrid) * kAngleGrid;
  // Rounding can land on 360 itself: 359.9999 rounds up to 360 and becomes 0 here.
  if (d >= 360.0) d -= 360.0;
  return static_cast<float>(d);
}

// Both angles are snapped first, so a `winAngle` of -90 matches a reported 270. Grid values differ
// by nothing or by at least 1/1024, hence half a step as the limit. A NaN or infinite angle
// matches nothing, not even itself.
bool TapToRotateWithSnap::SameAngle(float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  double diff = std::fmod(std::abs(static_cast<double>(SnapAngle(a)) - SnapAngle(b)), 360.0);
  if (diff > 180.0) diff = 360.0 - diff;
  return diff < kAngleGrid * 0.5;
}

Engine::Task<> TapToRotateWithSnap::OnEnter(Engine::CancellationToken /*cancellationToken*/) {
  completed = false;
  CheckCompleted();
  return Engine::Task<>::CompletedTask();
}

void TapToRotateWithSnap::CheckCompleted() {
  const auto* object = rotateObject.TryGet();
  if (!object) {
    Engine::Log::Error(GetSceneObject().Name() + ": no object to turn");
    completed = false;
    return;
  }
  completed = SameAngle(Engine::Quat::EulerAngles(object->Rotation()).z, winAngle);
}

Engine::Task<> TapToRotateWithSnap::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToRotateWithSnap::FingerTapHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, std::move(cancellationToken));
  StartMechanicRoutine(*this, StartSnap());
}

void TapToRotateWithSnap::FingerTapHandler(Engine::Finger& finger) {
  const auto* area = tapArea.TryGet();
  // A turn begun during another would start from a half-turned angle and leave the quarter-turn
  // positions.
  if (!area || !TappedInside(*area, finger) || isRotate) return;
  StartMechanicRoutine(*this, RotateEffect());
}

Engine::Routine TapToRotateWithSnap::RotateEffect() {
  isRotate = true;
  Engine::Tween turn;
  if (auto object = rotateObject.Lock()) {
    const float z = SnapAngle(Engine::Quat::EulerAngles(object->Rotation()).z);
    // From 0 the target is -90, which reads back as 270.
    turn = Engine::Tweens::Rotate(*object, {0.0f, 0.0f, z - 90.0f}, rotateDuration, Engine::RotateMode::Fast)
               .SetEase(ease);
  }
  PlaySound(rotateSound);
  co_yield Engine::Routines::WaitForSeconds(rotateDuration);
  // Routines resume before tweens step in a frame, so the turn may still owe its last step: land
  // it before the check reads the angle.
  if (turn.IsActive()) turn.Complete();
  CheckCompleted();
  isRotate = false;
  Vibrate(Pulse::Default);
}

Engine::Routine TapToRotateWithSnap::StartSnap() {
  auto object = rotateObject.Lock();
  const auto goal = snapPosition.Lock();
  if (object && goal) {
    Engine::Tweens::Move(*object, goal->Position(), snapDuration);
  } else {
    Engine::Log::Error(GetSceneObject().Name() + ": no object or snap point to slide to");
  }
  // Locals live across the co_yield, so without this the routine would hold on to the object for
  // the whole slide.
  object.reset();
  PlaySound(snapSound);
  co_yield Engine::Routines::WaitForSeconds(snapDuration);
}

Engine::Task<> TapToScale::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToScale::FingerTapHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, std::move(cancellationToken));
}

void TapToScale::FingerTapHandler(Engine::Finger& finger) {
  const auto* area = tapArea.TryGet();
  if (!area || !TappedInside(*area, finger) || completed) return;
  StartMechanicRoutine(*this, ScaleEffect());
}

// With no `scaleObject` the sound, pulse and wait still happen, so the step can still complete.
Engine::Routine TapToScale::ScaleEffect() {
  if (auto object = scaleObject.Lock()) {
    Engine::Tweens::Scale(*object, Engine::Vector3(0.0f, 0.0f, 1.0f), tweenDuration).SetEase(Engine::Ease::OutQuart);
  }
  PlaySound(scaleSound);
  Vibrate(Pulse::Weak);
  co_yield Engine::Routines::WaitForSeconds(tweenDuration);
  completed = true;
}

}  // namespace Games::Mechanics
