/*
 * Ends steps or toggles objects according to whether a watched object's position lies inside an
 * area. The three actions give RunInputAction their bound finger handlers and a predicate; the
 * handlers raise `completed`, and the predicate is how the run learns of it. ActiveWhenInsideArea
 * has no run and works out its answer afresh in Update. Both kinds judge position through Inside,
 * so an object counts by a single point, not by its outline.
 */
#include "games/mechanics/area_outcomes/area_outcomes.hpp"

#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"

namespace Games::Mechanics {

namespace {

// Depth is dropped: an object at (1, 2, 9) is tested as (1, 2).
bool Inside(const VisualFlow::Areas::BaseArea& area, const Engine::Transform& object) {
  const Engine::Vector3 position = object.Position();
  return area.ContainsWorldSpace({position.x, position.y});
}

}  // namespace

Engine::Task<> CompleteOnReleaseInsideArea::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &CompleteOnReleaseInsideArea::FingerDownHandler);
  handlers.up = Handler(this, &CompleteOnReleaseInsideArea::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, cancellationToken);
}

void CompleteOnReleaseInsideArea::FingerDownHandler(Engine::Finger& /*finger*/) {
  PlaySound(pickSFX);
  if (!selectable->IsSelected() || !draggableObject) return;
  // The object returns to its start point when released; making that itself keeps it where dropped.
  dragObject->SetStartPosition(Engine::RefTo(&dragObject->GetTransform()));
}

void CompleteOnReleaseInsideArea::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (!multiTarget) {
    if (Inside(*targetArea, *targetTransform)) completed = true;
    return;
  }
  // Walks a copy, so a change to `draggableObjects` during the loop cannot invalidate the
  // iteration.
  for (const auto& watched : std::vector(draggableObjects)) {
    const auto object = watched.Lock();
    // An expired entry is skipped without ending the search. With two objects inside, this release
    // switches off the earlier one and leaves the other active.
    if (!object || !Inside(*targetArea, object->GetTransform())) continue;
    object->GetSceneObject().SetActive(false);
    completed = true;
    PlaySound(completeFX);
    return;
  }
}

Engine::Task<> CompleteWhenObjectOutsideArea::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.update = Handler(this, &CompleteWhenObjectOutsideArea::FingerUpdateHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, cancellationToken);
}

void CompleteWhenObjectOutsideArea::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  inside = Inside(*targetArea, *target);
  // Nothing here clears the flag, so an object that comes back inside does not undo the
  // completion.
  if (!inside) completed = true;
}

Engine::Task<> CollideToSwitchObjectState::OnInitializing() {
  co_await VisualAction::OnInitializing();
  switched = false;
  // Sets only the tracked state; `activateTarget` itself is not touched until the first switch.
  // With a default of true, the first contact therefore switches it off.
  currentState = targetDefaultState;
}

Engine::Task<> CollideToSwitchObjectState::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &CollideToSwitchObjectState::FingerDownHandler);
  handlers.update = Handler(this, &CollideToSwitchObjectState::FingerUpdateHandler);
  handlers.up = Handler(this, &CollideToSwitchObjectState::FingerUpHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, cancellationToken);
}

void CollideToSwitchObjectState::FingerDownHandler(Engine::Finger& /*finger*/) { PlaySound(pickSound); }

void CollideToSwitchObjectState::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  // The latch keeps an interactor that leaves and re-enters during one press from toggling twice.
  if (switched || !Inside(*interactTarget, interactor->GetTransform())) return;
  SwitchState();
  switched = true;
  PlaySound(completeSound);
}

void CollideToSwitchObjectState::FingerUpHandler(Engine::Finger& /*finger*/) {
  switched = false;
  StopSound(completeSound);
}

void CollideToSwitchObjectState::SwitchState() {
  currentState = !currentState;
  activateTarget->SetActive(currentState);
  // With a default of false, a `targetState` of true is reached at the first switch, while false
  // needs two: to true, then back.
  if (!haveTargetState || currentState != targetState) return;
  completed = true;
  if (isVibrateOnCompleted) Vibrate(Pulse::Default);
}

bool ActiveWhenInsideArea::CheckInsideArea() const {
  // An empty list yields false, which keeps the target inactive.
  for (const auto& area : std::vector(targetAreas))
    if (Inside(*area, *targetTransform)) return true;
  return false;
}

void ActiveWhenInsideArea::Update() {
  const bool inside = CheckInsideArea();
  const bool held = selectable->IsSelected();
  activateTarget->SetActive(inside && held);
}

}  // namespace Games::Mechanics
