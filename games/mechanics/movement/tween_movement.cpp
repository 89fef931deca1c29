#include "games/mechanics/movement/tween_movement.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

namespace {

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
  moving = true;
  auto mover = objectToMove.Lock();
  auto goal = destination.Lock();
  if (mover && goal) {
    Engine::Tweens::Move(*mover, goal->Position(), duration);
  } else {
    Engine::Log::Error(GetSceneObject().Name() + ": path leg without " +
                       (mover ? "a destination" : "an object to move"));
  }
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
  const auto destination = goal->Position();
  for (const auto& object : moveObjects) {
    if (auto mover = object.Lock()) Engine::Tweens::Move(*mover, destination, moveDuration).SetEase(moveEase);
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
