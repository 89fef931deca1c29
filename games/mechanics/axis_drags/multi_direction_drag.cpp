/*
 * Moves an object toward a target while a finger either drags in a permitted direction or keeps
 * something inside an area. Both actions run through RunInputAction and end when their update
 * handler raises `completed`. The finger only permits the motion; the pace comes from `speed` or
 * `holdTarget` and the frame time. State is carried between updates: the last finger position in
 * the first action, the hold time in the second.
 */
#include "games/mechanics/axis_drags/multi_direction_drag.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/vector_util.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics::AxisDrags {

namespace {
Engine::Vector3 OnScreen(const Engine::Finger& finger) {
  const Engine::Vector2& p = finger.ScreenPosition();
  return {p.x, p.y, 0.0f};
}
}  // namespace

Engine::Task<> MultipleDirectionDrag::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &MultipleDirectionDrag::FingerDownHandler);
  handlers.update = Handler(this, &MultipleDirectionDrag::FingerUpdateHandler);
  handlers.up = Handler(this, &MultipleDirectionDrag::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

bool MultipleDirectionDrag::CheckDragDirection(DragDirection direction) const {
  // An empty list permits no direction, so the object never moves by dragging.
  return std::find(dragDirections.begin(), dragDirections.end(), direction) != dragDirections.end();
}

void MultipleDirectionDrag::FingerDownHandler(Engine::Finger& finger) {
  auto picked = selectable.Lock();
  // Gives the first update a point to compare with; otherwise it would measure from wherever an
  // earlier press ended.
  if (picked && PickedBySelection(*picked)) previousFingerPosition = OnScreen(finger);
}

void MultipleDirectionDrag::FingerUpdateHandler(Engine::Finger& finger) {
  auto picked = selectable.Lock();
  if (!picked || !PickedBySelection(*picked)) return;
  auto mover = moveObject.Lock();
  auto goal = target.Lock();
  currentFingerPosition = OnScreen(finger);
  const Engine::Vector2 previous(previousFingerPosition.x, previousFingerPosition.y);
  const Engine::Vector2 current(currentFingerPosition.x, currentFingerPosition.y);
  // The movement test must come first: GetDragDirection answers Up for a finger at rest, which
  // would move the object whenever Up is permitted.
  if (mover && goal && FingerMoved(previous, current, kTinyMove) &&
      CheckDragDirection(GetDragDirection(previous, current))) {
    const Engine::Vector3 direction = Engine::Vec::Normalized(goal->Position() - mover->Position());
    mover->Translate(direction * (speed * Engine::Time::DeltaTime()), Engine::Space::Self);
    PlaySound(dragSound);
  }
  // Stored even when the direction was refused, so the next update judges only the newest
  // movement.
  previousFingerPosition = currentFingerPosition;
  // Checked whether or not this update moved anything, so an object that starts within kArrived
  // completes at the first update with the selectable picked.
  if (mover && goal && Engine::Vec::Distance(goal->Position(), mover->Position()) < kArrived) completed = true;
}

void MultipleDirectionDrag::FingerUpHandler(Engine::Finger& /*finger*/) {
  auto picked = selectable.Lock();
  if (!picked || !picked->IsSelected()) return;
  picked->Deselect();
  StopSound(dragSound);
}

Engine::Task<> HoldToMoveTarget::OnExecuting(Engine::CancellationToken token) {
  if (!(holdTarget > 0.0f)) {
    // The creep speed is 1 / holdTarget: without a positive hold time there is no speed to move at.
    Engine::Log::Error(GetSceneObject().Name() + ": hold time must be above 0; the step completes on the first hold");
  }
  FingerHandlers handlers;
  handlers.down = Handler(this, &HoldToMoveTarget::FingerDownHandler);
  handlers.update = Handler(this, &HoldToMoveTarget::FingerUpdateHandler);
  handlers.up = Handler(this, &HoldToMoveTarget::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, token);
}

void HoldToMoveTarget::FingerDownHandler(Engine::Finger& /*finger*/) { PlaySound(pickSound); }

void HoldToMoveTarget::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  auto inside = interactor.Lock();
  auto area = interactTarget.Lock();
  if (!inside || !area) return;
  const Engine::Vector3 p = inside->GetTransform().Position();
  // Leaving the area pauses the hold without clearing it: 0.4 s inside, a spell outside and 0.6 s
  // inside again add up to 1 s.
  if (!area->ContainsWorldSpace(Engine::Vector2(p.x, p.y))) return;
  const float dt = Engine::Time::DeltaTime();
  holdTime += dt;
  auto creeper = trasformTarget.Lock();
  auto destination = moveTarget.Lock();
  if (creeper && destination && holdTarget > 0.0f) {
    // The last argument is a distance: with a hold of 2 s and a frame of 0.02 s the object creeps
    // at most 0.01 units, so a full hold covers about one unit.
    creeper->SetPosition(Engine::Vec::MoveTowards(creeper->Position(), destination->Position(), dt / holdTarget));
  }
  // Depends on time alone; a missing creeper or destination does not hold up completion.
  if (holdTime >= holdTarget) {
    PlaySound(completeSound);
    completed = true;
  }
}

void HoldToMoveTarget::FingerUpHandler(Engine::Finger& /*finger*/) {
  // The next hold counts from zero, but the distance already crept is kept.
  holdTime = 0.0f;
  StopSound(completeSound);
}

}  // namespace Games::Mechanics::AxisDrags
