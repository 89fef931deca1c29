/*
 * Runs four gesture steps that wait for a shake, a swipe, a tap in an area or a tap anywhere. Each
 * run clears complete, drops what an earlier run left active, starts listening and polls the flag
 * until a callback or routine sets it. Clearing comes first so that an earlier result cannot end
 * the new run. The callbacks and the shake routine use the step itself, so Dispose stops them.
 */
#include "visualflow/gestures/gestures.hpp"

#include "engine/device/accelerometer.hpp"
#include "engine/device/handheld.hpp"
#include "engine/render/camera.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/touch/touch.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/drag/guarded_handler.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::Gestures {

namespace {

// Without an area or a main camera the point counts as outside, so the gesture is ignored and
// raises no error.
bool ScreenPointIn(const Areas::BaseArea* area, const Engine::Vector2& screen) {
  if (!area) return false;
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  return eye && area->ContainsScreenPosition(screen, *eye);
}

}  // namespace

// ShakeDevice

Engine::Task<> ShakeDevice::OnExecuting(Engine::CancellationToken cancellationToken) {
  complete = false;
  StopCheck();
  shakeCheckHandle = Engine::RoutineScheduler::Run(CheckShake());
  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return complete; }, cancellationToken, [this] { StopCheck(); });
}

Engine::Routine ShakeDevice::CheckShake() {
  for (;;) {
    const Engine::Vector3 a = Engine::Accelerometer::Acceleration();
    // Squares are compared, which saves a root, and the limit itself is not enough: (1.5, 2, 0)
    // gives 6.25, which passes a magnitude of 2 (4) but not one of 2.5 (6.25).
    if (a.x * a.x + a.y * a.y + a.z * a.z > accelerationMagnitude * accelerationMagnitude) {
      Engine::Handheld::Vibrate();
      complete = true;
      co_return;
    }
    co_yield nullptr;
  }
}

void ShakeDevice::StopCheck() {
  // The routine ends by itself after a shake, so it is killed only if still running. Resetting the
  // handle lets this be called repeatedly.
  if (Engine::RoutineScheduler::IsRunning(shakeCheckHandle)) Engine::RoutineScheduler::Kill(shakeCheckHandle);
  shakeCheckHandle = Engine::RoutineHandle{};
}

void ShakeDevice::Dispose() {
  VisualAction::Dispose();
  StopCheck();
}

// Swipe

Engine::Task<> Swipe::OnExecuting(Engine::CancellationToken cancellationToken) {
  complete = false;
  Unsubscribe();
  swipeToken_ = Engine::Touch::OnFingerSwipe().Add(Drag::GuardedHandler(this, &Swipe::OnFingerSwipe));
  co_await Actions::PollUntil(
      *this, [this] { return complete; }, cancellationToken);
  // Subscribers hear of the swipe only when the wait has returned normally; an exception from it
  // skips this line.
  if (!OnSwipeComplete.Empty()) OnSwipeComplete.Raise();
  Unsubscribe();
}

void Swipe::OnFingerSwipe(Engine::Finger& finger) {
  if (finger.IsOverGui()) return;
  // The swipe has to begin inside the area; where it ends does not matter.
  if (!ScreenPointIn(startingArea.TryGet(), finger.StartScreenPosition())) return;
  // A swipe in another direction writes false, and the wait goes on.
  complete = SwipeDirectionOf(finger.SwipeScreenDelta()) == direction;
}

void Swipe::Unsubscribe() {
  // A token of 0 stands for no subscription, so repeated calls do nothing.
  if (swipeToken_) Engine::Touch::OnFingerSwipe().Remove(swipeToken_);
  swipeToken_ = 0;
}

void Swipe::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
}

// TapArea

Engine::Task<> TapArea::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // Clearing first keeps a repeated initialisation from adding the centre twice. Without a target
  // the path stays empty.
  path.clear();
  if (const auto* area = target.TryGet()) path.push_back(area->Center());
}

Engine::Task<> TapArea::OnExecuting(Engine::CancellationToken cancellationToken) {
  complete = false;
  Unsubscribe();
  tapToken_ = Engine::Touch::OnFingerTap().Add(Drag::GuardedHandler(this, &TapArea::OnFingerTap));
  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return complete; }, cancellationToken, [this] { Unsubscribe(); });
}

void TapArea::OnFingerTap(Engine::Finger& finger) {
  if (finger.IsOverGui()) return;
  // With multi-touch off only the finger with index 0 counts, so a tap by a second finger, index
  // 1, is ignored.
  if (!supportMultiTouch && finger.Index() > 0) return;
  if (!ScreenPointIn(target.TryGet(), finger.ScreenPosition())) return;
  const auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  // The throw comes before complete is set, so a tap without an audio service does not finish the
  // step.
  if (!audio) throw Engine::NullReferenceException("TapArea: no IAudioService is registered");
  audio->PlaySound(tapSound);
  complete = true;
}

void TapArea::Unsubscribe() {
  if (tapToken_) Engine::Touch::OnFingerTap().Remove(tapToken_);
  tapToken_ = 0;
}

void TapArea::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
}

// TapScreen

Engine::Task<> TapScreen::OnExecuting(Engine::CancellationToken cancellationToken) {
  complete = false;
  Unsubscribe();
  tapToken_ = Engine::Touch::OnFingerTap().Add(Drag::GuardedHandler(this, &TapScreen::OnFingerTap));
  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return complete; }, cancellationToken, [this] { Unsubscribe(); });
}

// There is no test for GUI, area or finger index, so the first tap reported ends the wait.
void TapScreen::OnFingerTap(Engine::Finger& /*finger*/) { complete = true; }

void TapScreen::Unsubscribe() {
  if (tapToken_) Engine::Touch::OnFingerTap().Remove(tapToken_);
  tapToken_ = 0;
}

void TapScreen::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
}

}  // namespace VisualFlow::Gestures
