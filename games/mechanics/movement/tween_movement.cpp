/*
 * Moves and turns scene objects with tweens on behalf of level steps. Two of the steps start their
 * tweens and complete without waiting. The other two do their timed work in a routine and report
 * through a flag that OnExecuting polls: in MoveInPath the frame step starts the routine, in
 * MoveFinishedObject the run itself does.
 */
#include "games/mechanics/movement/tween_movement.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games::Mechanics {

namespace {

// Input that is not finite becomes 0. fmod keeps the sign, so -90 is lifted to 270, while 725
// becomes 5. A tiny negative such as -1e-9 rounds to exactly 360 once 360 is added, hence the last
// test.
float Wrap360(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Engine::Vector3 WrapEuler360(const Engine::Vector3& degrees) {
  return {Wrap360(degrees.x), Wrap360(degrees.y), Wrap360(degrees.z)};
}

void MoveInPath::Update() {
  if (moving || destinations.empty()) return;
  StartMechanicRoutine(*this, MoveObject(destinations.front(), tweenDuration));
}

Engine::Routine MoveInPath::MoveObject(Engine::Ref<Engine::Transform> destination, float duration) {
  if (auto mask = startMovingMask.Lock()) mask->SetActive(true);
  // Set before the first yield and cleared after the wait, so Update cannot start a second leg
  // while this one runs.
  moving = true;
  auto mover = objectToMove.Lock();
  auto goal = destination.Lock();
  if (mover && goal) {
    Engine::Tweens::Move(*mover, goal->Position(), duration);
  } else {
    // A leg with a missing end is still taken off the list and still waits its duration, so the
    // path goes on.
    Engine::Log::Error(GetSceneObject().Name() + ": path leg without " +
                       (mover ? "a destination" : "an object to move"));
  }
  // A leg of 2 seconds sounds at 2 / 1.25 = 1.6 seconds. The name is captured by value, so the
  // callback does not reach back into this component.
  Engine::Tweens::NewSequence().AppendInterval(duration / 1.25f).AppendCallback([sound = soundFx] {
    PlaySound(sound);
  });
  if (!destinations.empty()) destinations.erase(destinations.begin());
  if (destinations.empty()) complete = true;
  co_yield Engine::Routines::WaitForSeconds(duration);
  moving = false;
}

Engine::Task<> MoveInPath::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return complete; }, cancellationToken);
}

Engine::Task<> MoveMultipleObjects::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  auto goal = target.Lock();
  if (!goal) {
    if (!moveObjects.empty()) Engine::Log::Error(GetSceneObject().Name() + ": no target to move the objects to");
    co_return;
  }
  // Read once, so the objects share one end point even if the target is itself in the list.
  const auto destination = goal->Position();
  for (const auto& object : moveObjects) {
    if (auto mover = object.Lock()) Engine::Tweens::Move(*mover, destination, moveDuration).SetEase(moveEase);
  }
}

// The cast comes before the multiplication: 2.9 gives 2000 and 0.75 gives 0. The range test
// precedes both, because casting a float the integer cannot hold is undefined.
std::int64_t WholeSecondsAsMilliseconds(float seconds) {
  // An hour is far past any pulse a level gives; beyond it the value is a template fault.
  if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 3600.0f) return 0;
  return static_cast<std::int64_t>(seconds) * 1000;
}

Engine::Task<> MoveFinishedObject::OnExecuting(Engine::CancellationToken cancellationToken) {
  StartMechanicRoutine(*this, ShowTarget());
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, cancellationToken);
}

Engine::Routine MoveFinishedObject::ShowTarget() {
  for (size_t i = 0; i < areas.size(); ++i) {
    auto mover = target.Lock();
    if (!mover) {
      Engine::Log::Error(GetSceneObject().Name() + ": no object to move to its pose");
      co_return;
    }
    auto area = areas[i].Lock();
    // Read again on each pass, so after a move the next area is tested against the object's new
    // place.
    const auto position = mover->Position();
    if (!area || !area->ContainWorldPosition({position.x, position.y})) continue;
    if (i >= targetPoses.size() || i >= holes.size() || !targetPoses[i]) {
      Engine::Log::Error(GetSceneObject().Name() + ": no pose or hole for drop area " + std::to_string(i));
      continue;
    }
    if (const auto vibration = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IVibrationService>()) {
      vibration->Play(WholeSecondsAsMilliseconds(duration));
    } else {
      Engine::Log::Warning("No vibration service: timed vibration not given");
    }
    if (auto* sprite = fadeSprite.TryGet()) Engine::Tweens::Fade(*sprite, 1.0f, duration);
    area->GetSceneObject().SetActive(false);
    const auto move = Engine::Tweens::Move(*mover, targetPoses[i]->Position(), duration);
    // Released so that the suspended routine does not hold either through the wait; the next pass
    // locks the target again.
    mover.reset();
    area.reset();
    co_yield Engine::Routines::WaitWhile([move] { return move.IsActive(); });
    // The index was checked before the wait, but the array can change while the routine is
    // suspended.
    if (i < holes.size()) {
      if (auto hole = holes[i].Lock()) hole->SetActive(false);
    }
    completed = true;
  }
}

Engine::Task<> RotateGameObjectByTween::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  auto mover = moveObject.Lock();
  auto goal = targetPos.Lock();
  if (!mover || !goal) {
    Engine::Log::Error(GetSceneObject().Name() + ": rotation without " + (mover ? "a target" : "an object to turn"));
    co_return;
  }
  Engine::Tweens::Rotate(*mover, WrapEuler360(goal->EulerAngles()), duration, Engine::RotateMode::Fast).SetEase(ease);
  if (vibrateOnMove) Vibrate(Pulse::Default);
}

}  // namespace Games::Mechanics
