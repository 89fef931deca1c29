/*
 * Moves an object in fixed vertical steps that follow the sign of the finger's movement, while a
 * physics body is driven upward at the same time. A press stores the reference position, and each
 * accepted update applies the limits, steps the object and moves that reference on. Setting
 * `completed` stops the steps and meets the run's end condition.
 */
#include "games/mechanics/axis_drags/push_drag.hpp"

#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics::AxisDrags {

Engine::Task<> DragToPush::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // The untouched base for the resistance: updates rewrite `speed`, so subtracting from `speed`
  // itself would pile up.
  tempSpeed = speed;
}

Engine::Task<> DragToPush::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToPush::FingerDownHandler);
  handlers.update = Handler(this, &DragToPush::FingerUpdateHandler);
  handlers.up = Handler(this, &DragToPush::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

void DragToPush::FingerDownHandler(Engine::Finger& finger) {
  auto picked = selectable.Lock();
  if (picked && PickedBySelection(*picked)) prevScreenPosition = finger.ScreenPosition();
}

void DragToPush::PushBack() {
  auto body = pushBackObjRb.Lock();
  auto rising = pushBackObj.Lock();
  if (!body || !rising) return;
  // Impulses add up over updates while the body is at or under `maxPushUp`; above it the velocity
  // is zeroed so that it does not keep climbing.
  if (rising->Position().y <= maxPushUp) {
    body->AddForce(Engine::Vector2(0.0f, kPushUpImpulse), Engine::ForceMode2D::Impulse);
  } else {
    body->SetVelocity(Engine::Vector2(0.0f));
  }
}

void DragToPush::FingerUpdateHandler(Engine::Finger& finger) {
  PushBack();
  const Engine::Vector2 screen = finger.ScreenPosition();
  dragging = FingerMoved(prevScreenPosition, screen, kMinSquaredMove);
  auto picked = selectable.Lock();
  auto target = dragTarget.Lock();
  // Returning here leaves `prevScreenPosition` as it was, so small movements add up until they
  // pass the threshold.
  if (!picked || !PickedBySelection(*picked) || !dragging || !target) return;

  const float y = target->Position().y;
  if (y < touchYPosition && y > winYPosition) {
    // With a base of 3 the factor becomes 1.5, and the step 0.15 instead of 0.3.
    speed = tempSpeed - kResistance;
    Vibrate(Pulse::Default);
    PlaySound(pushSFX);
  } else {
    speed = tempSpeed;
  }
  // Both limits test the position left by the previous update, because this update's step comes
  // last. The win is therefore noticed on the update after the one that crossed the line.
  if (target->Position().y <= winYPosition) {
    completed = true;
    PlaySound(completePushSFX);
    Engine::Vector3 p = target->Position();
    p.y = winYPosition;
    target->SetPosition(p);
  }
  if (target->Position().y >= maxYPosition) {
    Engine::Vector3 p = target->Position();
    p.y = maxYPosition;
    target->SetPosition(p);
  }
  if (!completed) {
    const float step = kStepPerSpeed * speed;
    if (screen.y < prevScreenPosition.y) target->Translate(Engine::Vector3(0.0f, -step, 0.0f));
    if (screen.y > prevScreenPosition.y) target->Translate(Engine::Vector3(0.0f, step, 0.0f));
  }
  prevScreenPosition = screen;
}

void DragToPush::FingerUpHandler(Engine::Finger& /*finger*/) {
  auto picked = selectable.Lock();
  if (picked && picked->IsSelected()) picked->Deselect();
}

}  // namespace Games::Mechanics::AxisDrags
