/*
 * Runs two ways of tapping an object away, with a component that tracks the top of a pile.
 * `TapToRemove` starts its effects and sets `removed` in the same handler, without waiting for the
 * fall. `TapToRemoveBySequence` accepts a piece only once its `layer` has matched the pile's
 * `topLayer`; otherwise the piece shakes. An accepted piece is moved out, sets `completed` and
 * leaves the pile's list, so the next `SetTopObject::Update` works out the top from the remaining
 * pieces.
 */
#include "games/mechanics/taps/tap_to_remove.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/picking.hpp"
#include "games/mechanics/skeletal/skeleton_tracks.hpp"

namespace Games::Mechanics {

Engine::Task<> TapToRemove::OnInitializing() {
  co_await VisualAction::OnInitializing();
  removed = false;
}

Engine::Task<> TapToRemove::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToRemove::FingerTapHandler);
  // Set before the wait, so the start animation is in place when the first tap comes.
  SetTrackAnimation(skeletonAnim, track, startAnim, true, GetSceneObject().Name());
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return removed; }, std::move(cancellationToken));
}

void TapToRemove::FingerTapHandler(Engine::Finger& finger) {
  const auto area = tapArea.Lock();
  if (!area || !TappedInside(*area, finger)) return;
  PlaySound(tapSound);
  if (vibrateOnRemove) Vibrate(Pulse::Default);
  if (upBeforeDrop) StartMechanicRoutine(*this, RemoveEffectUp());
  StartMechanicRoutine(*this, RemoveEffectDown());
  removed = true;
}

Engine::Routine TapToRemove::RemoveEffectUp() {
  SetTrackAnimation(skeletonAnim, track, tapAnim, false, GetSceneObject().Name());
  if (auto object = objectToRemove.Lock();
      object && (fallDir == FallDirection::Right || fallDir == FallDirection::Left)) {
    auto& transform = object->GetTransform();
    const float side = fallDir == FallDirection::Right ? 1.0f : -1.0f;
    // Sideways by 1 and up by 0.5: from (2, 3, 0) Right goes to (3, 3.5, 0) and Left to (1, 3.5,
    // 0).
    Engine::Tweens::Move(transform, transform.Position() + Engine::Vector3(side, 0.5f, 0.0f), tweenDuration);
  }
  co_yield Engine::Routines::WaitForSeconds(tweenDuration);
}

Engine::Routine TapToRemove::RemoveEffectDown() {
  SetTrackAnimation(skeletonAnim, track, endingAnim, true, GetSceneObject().Name());
  for (;;) {
    auto object = objectToRemove.Lock();
    if (!object) co_return;
    // Scaled by frame time: a `fallSpeed` of 5 and a 0.02 s frame give 0.1 units. The loop has no
    // floor to reach; it returns when the object is gone.
    object->GetTransform().Translate({0.0f, -fallSpeed * Engine::Time::DeltaTime(), 0.0f});
    // Locals of a coroutine live on across a yield, so without this the routine would keep hold of
    // the object between frames.
    object.reset();
    co_yield nullptr;
  }
}

int SetTopObject::GetTopLayer() const {
  // Starting from 0 means that an empty pile, or one with only negative orders, gives 0. Orders 3,
  // 7 and -2 give 7.
  int top = 0;
  for (const auto& renderer : objectRenderers) {
    if (const auto* r = renderer.TryGet(); r && r->SortingOrder() > top) top = r->SortingOrder();
  }
  return top;
}

void SetTopObject::Update() { topLayer = GetTopLayer(); }

Engine::Task<> TapToRemoveBySequence::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (const auto* target = tapTarget.TryGet()) startPosition = target->Position();
  if (const auto* renderer = targetRenderer.TryGet()) layer = renderer->SortingOrder();
  isTopLayer = false;
}

void TapToRemoveBySequence::Update() {
  // Set but not cleared here, so a piece that has once matched the top stays removable until it is
  // initialized again.
  if (const auto* pile = GetTopLayer.TryGet(); pile && pile->topLayer == layer) isTopLayer = true;
}

Engine::Task<> TapToRemoveBySequence::OnExecuting(Engine::CancellationToken cancellationToken) {
  taken_ = false;
  FingerHandlers handlers;
  handlers.tap = Handler(this, &TapToRemoveBySequence::FingerTapHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return completed; }, std::move(cancellationToken),
      [this] { MoveToCollectionPoint(); });
}

void TapToRemoveBySequence::MoveToCollectionPoint() {
  auto target = tapTarget.Lock();
  const auto goal = endTarget.Lock();
  if (!target || !goal) {
    Engine::Log::Error(GetSceneObject().Name() + ": no piece or collection point to move to");
    return;
  }
  Engine::Tweens::Move(*target, goal->Position(), removeDuration).SetEase(Engine::Ease::InQuart);
}

void TapToRemoveBySequence::FingerTapHandler(Engine::Finger& /*finger*/) {
  // Keeps a further tap from starting the removal again once the piece is taken.
  if (taken_) return;
  const auto* picked = selectable.TryGet();
  if (!picked || !PickedBySelection(*picked)) return;
  if (isTopLayer) {
    PlaySound(soundFX);
    StartMechanicRoutine(*this, RemoveAnimation());
  } else {
    Vibrate(Pulse::Default);
    StartMechanicRoutine(*this, WrongAnimation());
  }
}

Engine::Routine TapToRemoveBySequence::RemoveAnimation() {
  taken_ = true;
  if (auto renderer = targetRenderer.Lock()) renderer->SetSortingOrder(kTakenSortingOrder);
  if (auto target = tapTarget.Lock()) {
    Engine::Tweens::Move(*target, Engine::Vector3(0.0f), tweenDuration).SetEase(Engine::Ease::OutQuart);
    const auto euler = target->EulerAngles();
    // Only the turn about z is levelled: (10, 20, 35) goes to (10, 20, 0).
    Engine::Tweens::Rotate(*target, {euler.x, euler.y, 0.0f}, tweenDuration);
  }
  co_yield Engine::Routines::WaitForSeconds(tweenDuration);
  completed = true;
  // The renderer stays listed until the wait is over, and until then its new sorting order counts
  // in `SetTopObject::GetTopLayer`.
  if (auto pile = GetTopLayer.Lock()) {
    auto& list = pile->objectRenderers;
    list.erase(std::remove(list.begin(), list.end(), targetRenderer), list.end());
  }
}

Engine::Routine TapToRemoveBySequence::WrongAnimation() {
  float elapsed = 0.0f;
  while (elapsed < kShakeDuration) {
    auto target = tapTarget.Lock();
    if (!target) co_return;
    const auto current = target->Position();
    // x swings around the recorded start, not the current x, so the offsets do not add up from
    // frame to frame.
    target->SetPosition(
        {startPosition.x + kShakeAmplitude * std::sin(elapsed * kShakeFrequency), current.y, current.z});
    target.reset();
    elapsed += Engine::Time::DeltaTime();
    co_yield nullptr;
  }
  // The loop can stop at any point of the swing, so the piece is put back exactly. It is locked
  // anew because it may have gone during the last yield.
  if (auto target = tapTarget.Lock()) target->SetPosition(startPosition);
}

}  // namespace Games::Mechanics
