/*
 * Runs three tap-driven steps and a condition that compares the states two of them hold. In each
 * step `OnExecuting` hands finger handlers and a lambda reading `completed` to `RunInputAction`;
 * the handlers test the finger against `tapArea`, change the state and set the flag. Both
 * two-state switches pass their flips through `SwitchState`, which does nothing while `switched`
 * is set, so a handler must flip first and lock afterwards. `IsAllCorrectSwitchState` reads their
 * `currentState`, not `completed`.
 */
#include "games/mechanics/switches/tap_to_switch.hpp"

#include "engine/animation/animation_state.hpp"
#include "engine/core/log.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

namespace {

// Strictly greater, and one axis is enough: (10001, 5) is out, (10000, 10000) is not.
bool FarOut(const Engine::Vector2& screen) { return screen.x > kFarScreenPosition || screen.y > kFarScreenPosition; }

// A lost area or a null camera counts as outside, so callers can pass either unchecked.
bool Contains(const Engine::Ref<VisualFlow::Areas::BaseArea>& area, const Engine::Vector2& screen,
              const Engine::Camera* camera) {
  const auto a = area.Lock();
  return a && camera && a->ContainsScreenPosition(screen, *camera);
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (auto o = object.Lock()) o->SetActive(active);
}

}  // namespace

// ---- TapToSwitch ----

Engine::Task<> TapToSwitch::OnInitializing() {
  co_await VisualAction::OnInitializing();
  mainCamera = Engine::Camera::Main();
  // Goes through `SwitchState`, so the default state also gives its sound and any vibration, and
  // `currentState` takes its value.
  SwitchState(defaultState);
}

Engine::Task<> TapToSwitch::OnEnter(Engine::CancellationToken /*token*/) {
  switched = false;
  completed = false;
  // Set directly, because `SwitchState` would also play the sound, vibrate and overwrite
  // `currentState`.
  SetActive(switchTrue, defaultState);
  SetActive(switchFalse, !defaultState);
  return Engine::Task<>::CompletedTask();
}

Engine::Task<> TapToSwitch::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToSwitch::FingerTapHandler);
  handlers.update = Handler(this, &TapToSwitch::FingerUpdateHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, token);
}

bool TapToSwitch::InArea(const Engine::Vector2& screen) const {
  const auto camera = mainCamera.Lock();
  return Contains(tapArea, screen, camera.get());
}

void TapToSwitch::CheckTarget() {
  if (haveTargetState && currentState == targetState) completed = true;
}

void TapToSwitch::SwitchState(bool toState) {
  if (switched) return;
  SetActive(switchTrue, toState);
  SetActive(switchFalse, !toState);
  currentState = toState;
  if (vibrateOnSwitch) Vibrate(Pulse::Default);
  PlaySound(toState ? onSound : offSound);
}

void TapToSwitch::FingerTapHandler(Engine::Finger& finger) {
  if (!InArea(finger.ScreenPosition())) return;
  SwitchState(!currentState);
  // Locked only after the flip: with `switched` set first, `SwitchState` would return at once.
  // From false with a target of true, the tap flips to true, locks and then completes.
  if (!canSwitchBack) switched = true;
  CheckTarget();
}

void TapToSwitch::FingerUpdateHandler(Engine::Finger& finger) {
  if (FarOut(finger.ScreenPosition())) return;
  if (canDragSwitch && InArea(finger.ScreenPosition())) {
    SwitchState(!currentState);
    if (!canSwitchBack) switched = true;
  }
  // Reached for every update that is not far out, even with dragging off or the finger outside the
  // area, so a state already equal to the target completes here without a flip.
  CheckTarget();
}

// ---- TapToSwitchAnim ----

Engine::Task<> TapToSwitchAnim::OnEnter(Engine::CancellationToken /*token*/) {
  // Must be cleared before `SwitchState`, or a lock left by the previous run would make it return
  // without showing the default state.
  switched = false;
  completed = false;
  currentState = defaultState;
  SwitchState(defaultState);
  return Engine::Task<>::CompletedTask();
}

Engine::Task<> TapToSwitchAnim::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToSwitchAnim::FingerTapHandler);
  handlers.update = Handler(this, &TapToSwitchAnim::FingerUpdateHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, token);
}

void TapToSwitchAnim::Loop(const std::string& animation) {
  auto figure = skeletonAnim.Lock();
  if (!figure) return;
  const auto state = figure->GetAnimationState();  // kept: setting an animation runs listeners
  if (state) state->SetAnimation(track, animation, true);
}

void TapToSwitchAnim::SwitchState(bool toState) {
  if (switched) return;
  if (vibrateOnSwitch) Vibrate(Pulse::Default);
  auto figure = skeletonAnim.Lock();
  if (toState) {
    PlaySound(onSound);
    // An off state without its own animation hides the figure, so it has to be made active again.
    if (figure) figure->GetSceneObject().SetActive(true);
    Loop(trueStateAnim);
  } else {
    PlaySound(offSound);
    if (haveFalseStateAnim) {
      Loop(falseStateAnim);
    } else if (figure) {
      figure->GetSceneObject().SetActive(false);
    }
  }
  currentState = toState;
}

void TapToSwitchAnim::FingerTapHandler(Engine::Finger& finger) {
  const auto area = tapArea.Lock();
  if (!area || !TappedInside(*area, finger)) return;
  // Once a drag has locked the switch this call does nothing, yet the tap still goes on to set
  // `completed`.
  SwitchState(!currentState);
  if (canSwitchBack) return;
  switched = true;
  completed = true;
}

void TapToSwitchAnim::FingerUpdateHandler(Engine::Finger& finger) {
  if (FarOut(finger.ScreenPosition()) || !canDragSwitch) return;
  const auto camera = Engine::Camera::Main();
  if (!Contains(tapArea, finger.ScreenPosition(), camera.TryGet())) return;
  SwitchState(!currentState);
  if (!canSwitchBack) switched = true;
}

// ---- TapToSwitchGameObjects ----

Engine::Task<> TapToSwitchGameObjects::OnExecuting(Engine::CancellationToken token) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToSwitchGameObjects::FingerTapHandler);
  co_await RunInputAction(
      *this, handlers, [this] { return completed; }, token);
}

void TapToSwitchGameObjects::FingerTapHandler(Engine::Finger& finger) {
  const auto camera = Engine::Camera::Main();
  if (!Contains(tapArea, finger.ScreenPosition(), camera.TryGet())) return;
  const int count = static_cast<int>(objectsToSwitch.size());
  // The last object already shows: a further tap before the handler is removed has nothing to
  // show, and must not step past the list.
  if (index + 1 >= count) return;
  ++index;
  const auto list = objectsToSwitch;  // a copy: showing an object runs its enable callbacks
  for (int i = 0; i < count; ++i) SetActive(list[static_cast<size_t>(i)], false);
  SetActive(list[static_cast<size_t>(index)], true);
  // With three objects and `index` 0, the first tap shows object 1 and the second shows object 2,
  // which equals count - 1 and completes the step.
  if (index == count - 1) {
    completed = true;
    PlaySound(tapSound);
  }
}

// ---- IsAllCorrectSwitchState ----

namespace {

// Takes the first switch's state and requires the rest to match: true, true, false fails at the
// third. `state` is meaningful only on a true result, and an empty list returns true without
// writing it, so `Check` tests for emptiness first.
template <class Switch>
bool SharedState(const std::vector<Engine::Ref<Switch>>& items, bool& state) {
  bool first = true;
  for (const auto& item : items) {
    const auto s = item.Lock();
    if (!s) {
      Engine::Log::Error("IsAllCorrectSwitchState: a listed switch no longer exists");
      return false;
    }
    if (first) {
      state = s->currentState;
      first = false;
    } else if (s->currentState != state) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsAllCorrectSwitchState::Check() {
  bool state = false;
  if (!switchItems.empty()) {
    if (!SharedState(switchItems, state)) return false;
  } else if (!switchAnimItems.empty()) {
    if (!SharedState(switchAnimItems, state)) return false;
  } else {
    return true;
  }
  switch (targetState) {
    case TargetState::True:
      return state;
    case TargetState::False:
      return !state;
    // `None` lands here, but the switches have already had to agree with one another.
    default:
      return true;
  }
}

}  // namespace Games::Mechanics
