/*
 * Pairs a reaction at a finger's down with its undoing at release, and separately sends an object
 * back to a remembered place. Down handlers go through AfterSelection because PickedBySelection
 * reads what the touch layer has settled; up handlers test nothing, so any finger's release runs
 * them.
 */
#include "games/mechanics/reactions/after_select.hpp"

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

FingerHandlers PlayAnimAfterSelect::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.down = AfterSelection(this, &PlayAnimAfterSelect::FingerDownHandler);
  handlers.up = Handler(this, &PlayAnimAfterSelect::FingerUpHandler);
  return handlers;
}

void PlayAnimAfterSelect::Play(const std::string& animation, bool loop) {
  auto skeleton = skeletonAnim;
  if (!skeleton) return;
  const auto state = skeleton->GetAnimationState();  // kept: setting an animation runs listeners
  if (state) state->SetAnimation(track, animation, loop);
}

void PlayAnimAfterSelect::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(selectable)) return;
  auto skeleton = skeletonAnim;
  if (!skeleton) return;
  const auto state = skeleton->GetAnimationState();
  if (!state) return;
  const auto current = state->GetCurrent(track);
  // Leaves a loop that is already playing alone: setting it again, as when a second finger goes
  // down, would restart it.
  if (current && current->Animation().Name() == startAnim) return;
  Play(startAnim, true);
}

void PlayAnimAfterSelect::FingerUpHandler(Engine::Finger& /*finger*/) { Play(endAnim, false); }

FingerHandlers RotateAfterSelectTool::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.down = AfterSelection(this, &RotateAfterSelectTool::FingerDownHandler);
  handlers.up = Handler(this, &RotateAfterSelectTool::FingerUpHandler);
  return handlers;
}

void RotateAfterSelectTool::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(selectable)) return;
  if (auto tool = targetTransform) Engine::Tweens::Rotate(*tool, {0.0f, 0.0f, rotateAngle}, duration);
}

void RotateAfterSelectTool::FingerUpHandler(Engine::Finger& /*finger*/) {
  // Resets to no local rotation, not to the angle before the tilt: a tool that rested at 20
  // degrees ends at 0.
  if (auto tool = targetTransform) tool->SetLocalRotation(Engine::Quat::Identity());
}

Engine::Task<> ReturnToStartPosition::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (auto moved = go) {
    const Engine::Vector3 p = moved->Position();
    // Overwrites whatever startPos held before; with `go` unset it stays as it was.
    startPos = {p.x, p.y};
  }
}

Engine::Task<> ReturnToStartPosition::OnExecuting(Engine::CancellationToken /*token*/) {
  ReturnToStartPos();
  co_return;
}

void ReturnToStartPosition::ReturnToStartPos() {
  // World depth is dropped: an object initialized at (2, 3, 5) comes back to (2, 3, 0).
  if (auto moved = go) moved->SetPosition({startPos.x, startPos.y, 0.0f});
}

}  // namespace Games::Mechanics
