/*
 * Runs a mirrored drag of two objects: entry resets the flags and lines the pair up, the run hands
 * finger events to three handlers, and a release that finds the pair level sets the `completed`
 * flag the run is given as its end condition. A press selects one side and stores a reference
 * point. Each update turns the finger's change since that point into one step shared by both
 * objects, then moves the point on.
 */
#include "games/mechanics/coupled_drags/group_drag.hpp"

#include "games/mechanics/coupled_drags/coupled_math.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics::CoupledDrags {

Engine::Task<> DragToMoveGroup::OnEnter(Engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  completed = dragging = selected1 = touchLimit1 = selected2 = touchLimit2 = false;
  auto first = moveTransform1.Lock();
  auto second = moveTransform2.Lock();
  if (first && second) {
    Engine::Vector3 p = second->Position();
    // Reflects the first object's height about the centre: with centre 2 and the first at 3.5, the
    // second goes to 0.5. Its x and z are kept. Later steps are equal and opposite, so the pair
    // stays mirrored.
    p.y = 2.0f * centerHeight - first->Position().y;
    second->SetPosition(p);
  }
}

Engine::Task<> DragToMoveGroup::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToMoveGroup::FingerDownHandler);
  handlers.update = Handler(this, &DragToMoveGroup::FingerUpdateHandler);
  handlers.up = Handler(this, &DragToMoveGroup::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

bool DragToMoveGroup::TouchLimit(const Engine::Transform& object) const {
  return WithinLimitBand(object.Position().y, lowerLimit);
}

void DragToMoveGroup::FingerDownHandler(Engine::Finger& finger) {
  const Engine::Vector2 screen = finger.ScreenPosition();
  auto first = selectArea1.Lock();
  auto second = selectArea2.Lock();
  // The first area wins where the two overlap, so one press selects at most one side.
  if (first && PickedByArea(*first, screen)) {
    selected1 = true;
  } else if (second && PickedByArea(*second, screen)) {
    selected2 = true;
  } else {
    return;
  }
  prevFingerScreenPosition = screen;
}

void DragToMoveGroup::FingerUpdateHandler(Engine::Finger& finger) {
  // Equal flags mean that neither side is held, or that separate presses hold both. Opposite
  // demands cannot be met together, so nothing moves.
  if (selected1 == selected2) return;
  auto first = moveTransform1.Lock();
  auto second = moveTransform2.Lock();
  if (!first || !second) return;
  const Engine::Vector2 screen = finger.ScreenPosition();
  const float offsetY = screen.y - prevFingerScreenPosition.y;
  dragging = FingerMoved(prevFingerScreenPosition, screen, kAnyMove);
  dragDirection = offsetY > 0.0f ? DragDir::Up : DragDir::Down;
  touchLimit1 = TouchLimit(*first);
  touchLimit2 = TouchLimit(*second);
  if (dragging) {
    const bool up = dragDirection == DragDir::Up;
    // Raising one object lowers the other, so an upward drag is stopped by the follower's limit
    // and a downward drag by the mover's own.
    if (selected1 && ((up && !touchLimit2) || (!up && !touchLimit1))) Move(*first, *second, offsetY);
    if (selected2 && ((up && !touchLimit1) || (!up && !touchLimit2))) Move(*second, *first, offsetY);
  }
  prevFingerScreenPosition = screen;
}

void DragToMoveGroup::Move(Engine::Transform& mover, Engine::Transform& follower, float offsetY) {
  PlaySound(dragSound);
  // The cap is in world units while the offset is in pixels: at moveSpeed 1 the cap is 0.05, so
  // offsets of 12 and 60 give the same step.
  const float step =
      MirroredStep(offsetY, moveSpeed * kStepPerSpeed, mover.Position().y, follower.Position().y, lowerLimit);
  mover.SetPosition(mover.Position() + Engine::Vector3(0.0f, step, 0.0f));
  follower.SetPosition(follower.Position() - Engine::Vector3(0.0f, step, 0.0f));
}

void DragToMoveGroup::FingerUpHandler(Engine::Finger& /*finger*/) {
  dragging = selected1 = selected2 = false;
  CheckWinCondition();
}

void DragToMoveGroup::CheckWinCondition() {
  auto first = moveTransform1.Lock();
  auto second = moveTransform2.Lock();
  if (first && second && GroupLevel(first->Position().y, second->Position().y, delta)) completed = true;
}

}  // namespace Games::Mechanics::CoupledDrags
