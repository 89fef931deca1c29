/*
 * Handles two separate finger interactions, a linked drag and a dust puff. In the linked drag a
 * press marks the objects under the finger, an update works out a step from a held object's own
 * limits and applies it to the whole set, and a release tests the held objects against their
 * goals. For the puff, a press on the area arms the effect and the first movement starts a routine
 * that shows, moves and hides the sprite object. The stored finger position advances with each
 * update in the drag, but stays at the press point for the puff.
 */
#include "games/mechanics/coupled_drags/linked_drag.hpp"

#include "engine/tween/tween.hpp"
#include "games/mechanics/coupled_drags/coupled_math.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics::CoupledDrags {

Engine::Task<> DragToMoveLinkedObjects::OnEnter(Engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = dragging = false;
}

Engine::Task<> DragToMoveLinkedObjects::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToMoveLinkedObjects::FingerDownHandler);
  handlers.update = Handler(this, &DragToMoveLinkedObjects::FingerUpdateHandler);
  handlers.up = Handler(this, &DragToMoveLinkedObjects::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

void DragToMoveLinkedObjects::FingerDownHandler(Engine::Finger& finger) {
  const Engine::Vector2 screen = finger.ScreenPosition();
  // A copy: template events bound to the areas could change the list meanwhile.
  const auto objects = linkedObjects;
  for (const auto& ref : objects) {
    auto object = ref.Lock();
    if (!object) continue;
    auto area = object->selectArea.Lock();
    if (!area || !PickedByArea(*area, screen)) continue;
    object->selected = true;
    prevFingerScreenPosition = screen;
  }
}

float DragToMoveLinkedObjects::StepOf(const LinkedObject& object, float offset) const {
  auto moved = object.moveTransform.Lock();
  if (!moved) return 0.0f;
  const Engine::Vector3 p = moved->Position();
  const float at = vertical ? p.y : p.x;
  const float high = vertical ? object.upperLimit : object.rightLimit;
  const float low = vertical ? object.lowerLimit : object.leftLimit;
  // The band blocks only the direction towards its limit: with a high limit of 2.0, an object at
  // 1.95 refuses a positive offset but still takes a negative one.
  if ((offset > 0.0f && WithinLimitBand(at, high)) || (offset < 0.0f && WithinLimitBand(at, low))) return 0.0f;
  const float step = LimitedStep(offset, moveSpeed * kStepPerSpeed);
  // Outside the band a long step can still reach the limit, so it is cut as well: from 1.7 towards
  // 2.0, a step of 0.5 becomes 0.3.
  return StopAtLowerLimit(StopAtUpperLimit(step, at, high), at, low);
}

void DragToMoveLinkedObjects::FingerUpdateHandler(Engine::Finger& finger) {
  const Engine::Vector2 screen = finger.ScreenPosition();
  const auto objects = linkedObjects;
  for (const auto& ref : objects) {
    auto object = ref.Lock();
    if (!object || !object->selected) continue;
    // Stored for Move, which compares each object's group with the dragged one's.
    reverseGroup = object->reverseGroup;
    const Engine::Vector2 d = screen - prevFingerScreenPosition;
    dragging = FingerMoved(prevFingerScreenPosition, screen, kAnyMove);
    if (!dragging) continue;
    Move(StepOf(*object, vertical ? d.y : d.x));
  }
  // Advanced only after the loop, so that every held object is measured against the same previous
  // position.
  prevFingerScreenPosition = screen;
}

void DragToMoveLinkedObjects::Move(float step) {
  PlaySound(dragSound);
  const auto objects = linkedObjects;
  for (const auto& ref : objects) {
    auto object = ref.Lock();
    if (!object) continue;
    auto moved = object->moveTransform.Lock();
    if (!moved) continue;
    // The sign is relative to the dragged object, which therefore always gets the step as
    // computed, whichever group it is in.
    const float signedStep = object->reverseGroup == reverseGroup ? step : -step;
    moved->SetPosition(moved->Position() +
                       (vertical ? Engine::Vector3(0.0f, signedStep, 0.0f) : Engine::Vector3(signedStep, 0.0f, 0.0f)));
  }
}

void DragToMoveLinkedObjects::FingerUpHandler(Engine::Finger& /*finger*/) {
  const auto objects = linkedObjects;
  for (const auto& ref : objects) {
    auto object = ref.Lock();
    if (!object || !object->selected) continue;
    CheckWinCondition(*object);
    object->selected = false;
  }
}

// This only ever sets the flag, so one held object at its goal is enough and another that misses
// cannot undo it.
void DragToMoveLinkedObjects::CheckWinCondition(const LinkedObject& object) {
  auto moved = object.moveTransform.Lock();
  if (!moved) return;
  const Engine::Vector3 p = moved->Position();
  if (vertical ? LinkedAtGoal(p.y, object.winPosY, delta, true) : LinkedAtGoal(p.x, object.winPosX, delta, false)) {
    completed = true;
  }
}

void DustEffect::OnEnable() {
  // Looked up before the base class does its own enabling, so whatever that starts already finds
  // the camera set.
  mainCamera = Engine::Camera::Main();
  ReactiveComponent::OnEnable();
}

FingerHandlers DustEffect::EnabledHandlers() { return PressHandlers(this); }

void DustEffect::Start() {
  playEffect = false;
  if (auto dust = renderer.Lock()) {
    dust->SetActive(false);
    // The rest position is read once, before any puff. MoveDust puts the sprite back here each
    // time, because the previous tween left it displaced. Only x and y are kept; the puff starts
    // at z = 0.
    const Engine::Vector3 p = dust->GetTransform().Position();
    startPos = {p.x, p.y};
  }
}

void DustEffect::FingerDownHandler(Engine::Finger& finger) {
  auto area = selectArea.Lock();
  auto camera = mainCamera.Lock();
  if (!area || !camera || !area->IsSelectedByScreenPosition(finger.ScreenPosition(), *camera)) return;
  selected = true;
  prevFingerScreenPosition = finger.ScreenPosition();
}

void DustEffect::FingerUpdateHandler(Engine::Finger& finger) {
  // The press point stays the reference for the whole press.
  dragging = FingerMoved(prevFingerScreenPosition, finger.ScreenPosition(), kAnyMove);
  // `playEffect` stays set until a release, so further updates of the same press start no second
  // routine.
  if (dragging && !playEffect && selected) {
    playEffect = true;
    StartMechanicRoutine(*this, MoveDust());
  }
}

void DustEffect::FingerUpHandler(Engine::Finger& /*finger*/) { selected = playEffect = false; }

Engine::Routine DustEffect::MoveDust() {
  if (auto dust = renderer.Lock()) {
    dust->GetTransform().SetPosition({startPos.x, startPos.y, 0.0f});
    dust->SetActive(true);
    const Engine::Vector3 own = GetTransform().Position();
    // The end point is taken from this component's own object, not from the sprite's start: with
    // the object at (3, 1) the sprite ends at (2, 2).
    Engine::Tweens::Move(dust->GetTransform(), {own.x - 1.0f, own.y + 1.0f, own.z}, kPuffDuration);
  }
  co_yield Engine::Routines::WaitForSeconds(kPuffDuration);
  // Locked afresh because the sprite object may have been destroyed during the wait.
  if (auto dust = renderer.Lock()) dust->SetActive(false);
}

}  // namespace Games::Mechanics::CoupledDrags
