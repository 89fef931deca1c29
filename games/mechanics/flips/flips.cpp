/*
 * Runs two flip gestures. BookFlip subscribes to a book's events, waits until one of them sets its
 * flag, then locks the book. FlipObject follows the finger instead: updates may turn the held
 * object over or back, and lifting resets it.
 */
#include "games/mechanics/flips/flips.hpp"

#include "engine/core/application.hpp"
#include "games/mechanics/feedback.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace Games::Mechanics::Flips {

void BookFlip::OnFlipStartedHandler() { PlaySound(dragFX); }
void BookFlip::OnPageReleaseHandler() { StopSound(dragFX); }
void BookFlip::OnFlipCompletedHandler() { completed = true; }

Engine::Task<> BookFlip::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Built on the first run and kept, so later runs add and remove the same handlers.
  if (!onStarted_) {
    onStarted_ = VisualFlow::Drag::GuardedHandler(this, &BookFlip::OnFlipStartedHandler);
    onReleased_ = VisualFlow::Drag::GuardedHandler(this, &BookFlip::OnPageReleaseHandler);
    onCompleted_ = VisualFlow::Drag::GuardedHandler(this, &BookFlip::OnFlipCompletedHandler);
  }
  // Clean-up uses this copy, so it unsubscribes from the book it subscribed to even if the field
  // is changed during the run.
  const Engine::Ref<Engine::Book> listened = book;
  listened->OnFlipCompleted.Add(onCompleted_);
  listened->OnFlipStarted.Add(onStarted_);
  listened->OnPageReleased.Add(onReleased_);
  FingerHandlers none;
  auto done = [this] { return completed; };
  auto cleanUp = [this, listened] {
    if (auto* b = listened.TryGet()) {
      b->OnFlipCompleted.Remove(onCompleted_);
      b->OnFlipStarted.Remove(onStarted_);
      b->OnPageReleased.Remove(onReleased_);
    }
  };
  co_await RunInputAction(*this, none, done, cancellationToken, cleanUp);
  // Reached only when the wait returns normally; a cancellation that throws skips the lock.
  if (auto* b = listened.TryGet()) b->interactable = false;
}

void FlipObject::OnEnable() {
  // Integer division drops the odd pixel: a width of 1081 gives 540, and a flipBorder of 0.5 then
  // puts the limits at 810 and 270.
  const int h = Engine::Application::ScreenWidth() / 2;
  const float half = static_cast<float>(h);
  flipLimitRight = half + flipBorder * half;
  flipLimitLeft = half - flipBorder * half;
  if (scratchCard) startScratchCardOffset = scratchCard->ScratchOffset();
  ReactiveComponent::OnEnable();
}

FingerHandlers FlipObject::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.update = Handler(this, &FlipObject::FingerUpdateHandler);
  handlers.up = Handler(this, &FlipObject::FingerUpHandler);
  return handlers;
}

void FlipObject::FingerUpdateHandler(Engine::Finger& finger) {
  if (!selectable->IsSelected()) return;
  const float x = finger.ScreenPosition().x;
  // Between the two limits neither test holds, so the object keeps its side. With limits 810 and
  // 270 and flipRight set, it turns past 810 and returns only below 270.
  const bool pastTurning = flipRight ? x > flipLimitRight : x < flipLimitLeft;
  const bool pastReturn = flipRight ? x < flipLimitLeft : x > flipLimitRight;
  if (pastTurning && !isFlipped)
    Turn(true);
  else if (pastReturn && isFlipped)
    Turn(false);
}

void FlipObject::Turn(bool over) {
  Engine::Vector3 angles = flipObject->EulerAngles();
  // Both directions add half a turn: 0 becomes 180, then 360, which faces the front again.
  angles.y += 180.0f;
  flipObject->SetEulerAngles(angles);
  SetOffsetXScratchCard(over ? -startScratchCardOffset.x : startScratchCardOffset.x);
  isFlipped = over;
}

void FlipObject::FingerUpHandler(Engine::Finger& /*finger*/) {
  // Clears the rotation about all three axes, not just the half turn about y.
  flipObject->SetEulerAngles(Engine::Vector3(0.0f));
  // Straight again, so the card scratches unmirrored again.
  if (isFlipped) SetOffsetXScratchCard(startScratchCardOffset.x);
  isFlipped = false;
}

void FlipObject::SetOffsetXScratchCard(float x) {
  if (scratchCard) scratchCard->SetScratchOffsetX(x);
}

}  // namespace Games::Mechanics::Flips
