/*
 * Advances two hold steps by adding up frame time while a finger holds. HoldToRotate runs on
 * finger handlers that end its wait through isCompleted, and HoldToGivenTimeInterval is called by
 * its hold base and completes directly.
 */
#include "games/mechanics/holds/hold_mechanics.hpp"

#include "engine/core/time.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

Engine::Task<> HoldToRotate::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.update = Handler(this, &HoldToRotate::FingerUpdateHandler);
  handlers.up = Handler(this, &HoldToRotate::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return isCompleted; }, std::move(cancellationToken));
}

void HoldToRotate::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  const auto* picked = selectable.TryGet();
  if (!picked || !PickedBySelection(*picked)) return;
  // Tested before time is added: with an interval of 1 and frames of 0.25, four updates spin and
  // the fifth completes. An interval of 0 completes at once, so the division below never sees it.
  if (currentRotateTime >= rotateTimeInterval) {
    isCompleted = true;
    StopSound(rotateSFX);
    PlaySound(completeSFX);
    return;
  }
  PlaySound(rotateSFX);
  const float dt = Engine::Time::DeltaTime();
  if (auto object = rotateObject.Lock()) {
    // Halfway through the interval, a maxOffsetScale of 0.5 gives a scale of 1.25.
    const float s = currentRotateTime / rotateTimeInterval * maxOffsetScale + 1.0f;
    object->SetLocalScale({s, s, 1.0f});
    object->Rotate(Engine::Vector3(0.0f, 0.0f, 1.0f), dt * kDegreesPerSecond);
  }
  Vibrate(Pulse::Default);
  currentRotateTime += dt;
}

void HoldToRotate::FingerUpHandler(Engine::Finger& /*finger*/) {
  auto picked = selectable.Lock();
  if (!picked || !PickedBySelection(*picked)) return;
  StopSound(rotateSFX);
  picked->Deselect();
}

void HoldToGivenTimeInterval::OnHold(Engine::Finger& /*finger*/) {
  currentTime += Engine::Time::DeltaTime();
  if (timeInterval <= currentTime) InvokeComplete();
}

}  // namespace Games::Mechanics
