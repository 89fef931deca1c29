/*
 * Turns a handle's place along one axis into progress, and that progress into a position and a z
 * rotation for a second object. Initialising locks the handle's other axis on its Draggable.
 * During a run the finger updates clamp the handle, store `progress` and place the follower. A
 * release then judges the stored value and may set `complete`, the condition handed to
 * RunInputAction.
 */
#include "games/mechanics/axis_drags/path_drag.hpp"

#include "games/mechanics/axis_drags/axis_drag_math.hpp"
#include "games/mechanics/input_action_run.hpp"

namespace Games::Mechanics::AxisDrags {

Engine::Vector2 DragToMoveObjectInPath::Bezier(float t, const Engine::Vector2& p0, const Engine::Vector2& p1,
                                               const Engine::Vector2& p2) {
  return AxisDrags::Bezier(t, p0, p1, p2);
}

Engine::Task<> DragToMoveObjectInPath::OnInitializing() {
  co_await VisualAction::OnInitializing();
  complete = false;
  if (auto drag = dragTranslate.Lock()) {
    if (orientation == VisualFlow::Orientation::Vertical) {
      drag->LockX = true;
    } else {
      drag->LockY = true;
    }
  }
}

Engine::Task<> DragToMoveObjectInPath::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragToMoveObjectInPath::FingerDownHandler);
  handlers.update = Handler(this, &DragToMoveObjectInPath::FingerUpdateHandler);
  handlers.up = Handler(this, &DragToMoveObjectInPath::FingerUpHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return complete; }, token,
      [this] {
        if (auto picked = selectable.Lock()) picked->SetEnabled(false);
      });
}

void DragToMoveObjectInPath::FingerDownHandler(Engine::Finger& /*finger*/) {}

void DragToMoveObjectInPath::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  if (complete) return;
  auto handle = dragTransform.Lock();
  if (!handle) return;
  Engine::Vector3 p = handle->Position();
  const bool horizontal = orientation == VisualFlow::Orientation::Horizontal;
  // A reference into the local copy `p`: clamping changes that copy, and SetPosition writes it
  // back with the other two axes as they were.
  float& coordinate = horizontal ? p.x : p.y;
  const float upper = horizontal ? limitXRight : limitYUpper;
  const float lower = horizontal ? limitXLeft : limitYLower;
  if (coordinate > upper) {
    coordinate = upper;
    handle->SetPosition(p);
  } else if (coordinate < lower) {
    coordinate = lower;
    handle->SetPosition(p);
  }
  // Taken after the clamp: with limits -2 and 3, a handle at 3.4 counts as 3. Stored before the
  // follower check, so a release can still win when the follower or a path point is absent.
  progress = AxisProgress(coordinate, lower, upper);

  auto follower = moveObject.Lock();
  auto a = point1.Lock();
  auto b = point2.Lock();
  auto c = point3.Lock();
  if (!follower || !a || !b || !c) return;
  const Engine::Vector3 euler = follower->EulerAngles();
  // Set outright from progress, not added up over updates: a target rotation of 90 at progress 0.5
  // gives 45.
  follower->SetEulerAngles({euler.x, euler.y, progress * moveObjectTargetRotation});
  const auto xy = [](const Engine::Transform& t) {
    const Engine::Vector3 q = t.Position();
    return Engine::Vector2(q.x, q.y);
  };
  const Engine::Vector2 onPath = Bezier(progress, xy(*a), xy(*b), xy(*c));
  follower->SetPosition({onPath.x, onPath.y, 0.0f});
}

void DragToMoveObjectInPath::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (auto picked = selectable.Lock()) picked->Deselect();
  // Progress is not measured again here; the value from the last update decides.
  if (ProgressReached(progress, targetProgress)) complete = true;
}

}  // namespace Games::Mechanics::AxisDrags
