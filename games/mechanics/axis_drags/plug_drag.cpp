/*
 * Drags a plug by finger offsets and, once it is released in an accepted place, plays out the win
 * as a chain of routines. A press in the select area sets `selected`, updates turn screen movement
 * into world offsets for the Up or Down move, and a release checks the matching win condition.
 * Accept then starts WinMove, which either completes the step or hands over to ChargeBattery. The
 * run ends on `completed`, so exactly one of those two routines has to set it.
 */
#include "games/mechanics/axis_drags/plug_drag.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/tween/ease.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics::AxisDrags {

// Built afresh on each call, so a changed limit field counts from the next move or win check.
PlugLimits DragToPlug::Limits() const {
  PlugLimits limits;
  limits.upper = worldPosYLimitUpper;
  limits.lower = worldPosYLimitLower;
  limits.right = worldPosXLimitRight;
  limits.left = worldPosXLimitLeft;
  limits.winUpY = worldPosYWinUp;
  limits.winUpX = worldPosXWinUp;
  limits.winDownY = worldPosYWinDown;
  limits.winDownX = worldPosXWinDown;
  limits.delta = delta;
  return limits;
}

Engine::Task<> DragToPlug::OnEnter(Engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  // Clearing `won` and `completed` lets a repeated run be won again, and `movable` has to come
  // back because charging turns it off. The plug's position is left alone.
  selected = completed = dragging = won = false;
  movable = canMoveUp = canSideMove = canMoveDown = true;
  if (auto fill = battery.Lock()) fill->SetFillAmount(0.0f);
}

Engine::Task<> DragToPlug::OnExecuting(Engine::CancellationToken token) {
  if (batteryLow) {
    // A repeated run restarts the blink instead of adding a second one that would toggle against it.
    StopBlink();
    blink_ = StartMechanicRoutine(*this, BlinkCoroutine());
  }
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToPlug::FingerDownHandler);
  handlers.update = Handler(this, &DragToPlug::FingerUpdateHandler);
  handlers.up = Handler(this, &DragToPlug::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

void DragToPlug::StopBlink() {
  if (blink_) Engine::StopRoutine(blink_);
  // An empty handle makes a second StopBlink do nothing, so it can be called before a first start
  // and again on disable.
  blink_ = {};
}

// The blink has no end of its own: it ends with the component, not only with its object.
void DragToPlug::OnDisable() {
  StopBlink();
  VisualAction::OnDisable();
}

void DragToPlug::FingerDownHandler(Engine::Finger& finger) {
  auto area = selectArea.Lock();
  // A press outside the area leaves `selected` and the stored finger position untouched.
  if (!area || !PickedByArea(*area, finger.ScreenPosition())) return;
  selected = true;
  prevFingerScreenPosition = finger.ScreenPosition();
}

void DragToPlug::FingerUpdateHandler(Engine::Finger& finger) {
  if (!selected) return;
  auto plug = dragObject.Lock();
  if (!plug) return;
  moved = true;
  Engine::Vector3 now;
  Engine::Vector3 before;
  // Both points are converted in the same update, so the offset compares them under one view. If
  // either conversion fails, the offset is not computed.
  const bool onWorld = ScreenToWorld(finger.ScreenPosition(), now) && ScreenToWorld(prevFingerScreenPosition, before);
  if (FingerMoved(prevFingerScreenPosition, finger.ScreenPosition(), kTinyMove)) PlaySound(dragSound);
  // Stored before the early return below, so movement that could not be converted is dropped and
  // does not show up later as a jump.
  prevFingerScreenPosition = finger.ScreenPosition();
  if (!onWorld) return;
  const Engine::Vector3 offset = now - before;
  const bool up = winDirection == WinDirection::Up;
  const bool down = winDirection == WinDirection::Down;
  // Judged from where the plug stands before this update's move.
  canSideMove = (up || down) ? PlugCanSideMove(plug->Position(), up, Limits()) : true;
  // ChargeBattery clears `movable`, so the plug stops following the finger while the battery
  // fills.
  if (!movable) return;
  if (down) MoveWinDirDown(offset.x, offset.y);
  if (up) MoveWinDirUp(offset.x, offset.y);
}

void DragToPlug::MoveWinDirUp(float offsetX, float offsetY) {
  if (auto plug = dragObject.Lock()) {
    plug->SetPosition(MovePlugUp(plug->Position(), {offsetX, offsetY}, canSideMove, Limits()));
  }
}

void DragToPlug::MoveWinDirDown(float offsetX, float offsetY) {
  // Shake and vibration belong to the Down direction alone; MoveWinDirUp just moves the plug.
  if (auto shake = shakeAnim.Lock()) shake->Play();
  Vibrate(Pulse::Strong);
  if (auto plug = dragObject.Lock()) {
    plug->SetPosition(MovePlugDown(plug->Position(), {offsetX, offsetY}, canSideMove, Limits()));
  }
}

void DragToPlug::FingerUpHandler(Engine::Finger& /*finger*/) {
  selected = false;
  // Runs on every release, won or not, and before the win check can start the snap.
  if (auto shake = shakeAnim.Lock()) shake->Rewind();
  if (winDirection == WinDirection::Down) CheckWinConditionDown();
  if (winDirection == WinDirection::Up) CheckWinConditionUp();
}

void DragToPlug::CheckWinConditionUp() {
  auto plug = dragObject.Lock();
  // `won` keeps another release during the snap or the charging from starting a second win
  // sequence.
  if (plug && PlugAcceptedUp(plug->Position(), Limits()) && !won) Accept();
}

void DragToPlug::CheckWinConditionDown() {
  auto plug = dragObject.Lock();
  if (plug && PlugAcceptedDown(plug->Position(), Limits()) && !won) Accept();
}

void DragToPlug::Accept() {
  won = true;
  PlaySound(snapSound);
  // The callback owns a copy of the sound name and does not touch the action, so it can run after
  // the action is gone. With the default durations it fires at 0.2 s, before the 0.5 s snap ends.
  Engine::Tweens::NewSequence().AppendInterval(kCompleteSoundDelay).AppendCallback([sound = completeSound] {
    PlaySound(sound);
  });
  StartMechanicRoutine(*this, WinMove());
}

Engine::Routine DragToPlug::WinMove() {
  startSnap = true;
  auto plug = dragObject.Lock();
  auto socket = winPosition.Lock();
  if (plug && socket) {
    Engine::Tweens::Move(*plug, socket->Position(), tweenDuration).SetEase(Engine::Ease::InOutQuint);
  }
  // Waits for the tween's length, not for the tween itself, so the step goes on even when the plug
  // or the socket is absent and nothing moves.
  co_yield Engine::Routines::WaitForSeconds(tweenDuration);
  Vibrate(Pulse::Strong);
  if (battery) {
    StartMechanicRoutine(*this, ChargeBattery());
  } else {
    completed = true;
  }
}

Engine::Routine DragToPlug::ChargeBattery() {
  movable = false;
  float elapsed = 0.0f;
  while (elapsed < chargeDuration) {
    elapsed += Engine::Time::DeltaTime();
    // The clamp covers the last frame: 2.1 s of a 2 s charge would give 1.05 and is held at 1.
    if (auto fill = battery.Lock()) fill->SetFillAmount(std::clamp(elapsed / chargeDuration, 0.0f, 1.0f));
    co_yield nullptr;
  }
  // Also covers a duration of zero or less, where the loop never runs and the battery fills at
  // once.
  if (auto fill = battery.Lock()) fill->SetFillAmount(1.0f);
  completed = true;
}

Engine::Routine DragToPlug::BlinkCoroutine() {
  for (;;) {
    // Waiting first keeps the image in its initial state for half a second; a full on and off
    // cycle takes one second.
    co_yield Engine::Routines::WaitForSeconds(kBlinkInterval);
    if (auto low = batteryLow.Lock()) low->SetEnabled(!low->Enabled());
  }
}

}  // namespace Games::Mechanics::AxisDrags
