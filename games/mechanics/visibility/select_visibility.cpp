/*
 * Both types here react to whether a touch object counts as picked by selection. The timed step
 * starts a routine on entering that races the pick against a clock, and its execution merely polls
 * the `completed` flag the routine sets. The fade has no such state: each finger event tests the
 * selection afresh and starts a pair of opposite fades.
 */
#include "games/mechanics/visibility/select_visibility.hpp"

#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/picking.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

Engine::Task<> ActiveIfNotSelected::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  StartMechanicRoutine(*this, WaitForSelection());
}

Engine::Task<> ActiveIfNotSelected::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, std::move(cancellationToken));
}

Engine::Routine ActiveIfNotSelected::WaitForSelection() {
  float elapsed = 0.0f;
  for (;;) {
    // Time is tested before the selection, so if both hold in the same frame the object is shown.
    // A `waitTime` of 0 shows it at the first check, even when the selectable is already picked.
    if (elapsed >= waitTime) {
      if (auto shown = activeObject.Lock()) shown->SetActive(true);
      completed = true;
      co_return;
    }
    if (const auto* picked = selectable.TryGet(); picked && PickedBySelection(*picked)) {
      completed = true;
      co_return;
    }
    // Time is added after the checks: with `waitTime` 1 and frames of 0.25 seconds, the fifth
    // check finds 1.0 and ends the wait.
    elapsed += Engine::Time::DeltaTime();
    co_yield nullptr;
  }
}

FingerHandlers FadeOnSelect::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.down = AfterSelection(this, &FadeOnSelect::FingerDownHandler);
  handlers.up = AfterSelection(this, &FadeOnSelect::FingerUpHandler);
  return handlers;
}

void FadeOnSelect::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (const auto* picked = selectable.TryGet(); picked && PickedBySelection(*picked)) FadeLooks(0.0f, 1.0f);
}

void FadeOnSelect::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (const auto* picked = selectable.TryGet(); picked && PickedBySelection(*picked)) FadeLooks(1.0f, 0.0f);
}

namespace {

// A missing sprite is skipped, so the other look still fades when only one is set.
void FadeAlpha(const Engine::Ref<Engine::SpriteRenderer>& sprite, float alpha, float duration) {
  if (auto* target = sprite.TryGet()) Engine::Tweens::Fade(*target, alpha, duration);
}

}  // namespace

void FadeOnSelect::FadeLooks(float beforeAlpha, float afterAlpha) {
  FadeAlpha(before, beforeAlpha, duration);
  FadeAlpha(after, afterAlpha, duration);
}

}  // namespace Games::Mechanics
