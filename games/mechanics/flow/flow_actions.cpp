/*
 * Holds small flow steps that wait for conditions, time or a flag, or make one change and finish.
 * Most waits poll a test through PollUntil; the condition waits then run a follow-up action under
 * the same cancellation token.
 */
#include "games/mechanics/flow/flow_actions.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

using VisualFlow::Actions::PollUntil;

// Stops at the first condition that fails, so later ones are not asked in that poll. An empty list
// counts as complete.
bool WaitAllConditionCompleted::IsAllConditionComplete() {
  const auto list = condition;
  for (const auto& each : list)
    if (!each->Check()) return false;
  return true;
}

Engine::Task<> WaitAllConditionCompleted::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await PollUntil(
      *this, [this] { return IsAllConditionComplete(); }, cancellationToken);
  // Held across the run: the template may clear the field meanwhile.
  if (const auto next = action) co_await next->Execute(cancellationToken);
}

bool WaitAnyCondition::CheckVisualConditions() {
  // A copy, so a Check that changes the field cannot upset the loop.
  const auto list = condition;
  // touchCondition is asked only after a listed condition holds, and again for the next one if it
  // fails. An empty list never passes.
  for (const auto& each : list)
    if (each->Check() && touchCondition->Check()) return true;
  return false;
}

Engine::Task<> WaitAnyCondition::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await PollUntil(
      *this, [this] { return CheckVisualConditions(); }, cancellationToken);
  if (const auto next = action) co_await next->Execute(cancellationToken);
}

Engine::Task<> WaitRandomMs::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  // Drawn on each entry, so a repeated step gets a new delay.
  ms = Engine::Random::Range(fromMs, toMs);
}

Engine::Task<> WaitRandomMs::OnExecuting(Engine::CancellationToken cancellationToken) {
  try {
    // Dividing by 1000.0 keeps the fraction: 1500 ms waits 1.5 s. A cancelled delay is caught
    // here, so the step then ends normally instead of throwing.
    co_await VisualFlow::Actions::DelayScaled(*this, ms / 1000.0, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  }
}

Engine::Task<> AddActionToParallel::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  // The child is added on entry, before completed is set, so the wait in OnExecuting cannot pass
  // ahead of it.
  parallel->AddChildAction(actionToAdd);
  completed = true;
}

Engine::Task<> AddActionToParallel::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await PollUntil(
      *this, [this] { return completed; }, cancellationToken);
}

void CompleteAfterTime::Update() {
  if (running) timer += Engine::Time::DeltaTime();
  // Tested even when not running: a timer already at its duration completes without counting, and
  // a duration of 0 completes at once.
  if (timer >= duration) completed = true;
}

Engine::Task<> CompleteAfterTime::OnExecuting(Engine::CancellationToken cancellationToken) {
  // The poll may come before this frame's Update, so it applies the same test itself: a reached
  // duration ends the step in this frame whichever runs first.
  co_await PollUntil(
      *this,
      [this] {
        if (timer >= duration) completed = true;
        return completed;
      },
      cancellationToken);
}

Engine::Task<> EnabledButton::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  // Applies the state once and finishes without waiting.
  btnChoice->SetEnabled(isActive);
  co_return;
}

}  // namespace Games::Mechanics
