/*
 * Carries out the skeleton steps: playing animations, setting speed and changing skins. Steps that
 * touch the animation state or skeleton fetch it through the checked accessors, while the skin
 * mixer steps only test their reference and delegate. The waiting steps start their animation
 * first and then share one polling helper, which reads the track again on each poll.
 */
#include "visualflow/skeletons/skeleton_actions.hpp"

#include <functional>
#include <memory>
#include <utility>

#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/skeletons/skeleton_access.hpp"

namespace VisualFlow::Skeletons {

namespace {

// The completion rule of the waiting steps, read afresh each poll.
bool TrackDone(const Engine::Ref<Engine::SkeletonAnimation>& animation, int track, const char* caller) {
  // The entry is not remembered from the start, so if something else sets an animation on this
  // track meanwhile, the wait follows the new entry. A component lost during the wait makes this
  // throw.
  const auto current = RequireState(animation, caller)->GetCurrent(track);
  return !current || current->IsComplete();
}

// `owner` and `animation` are references held across a suspension, so the caller must await this
// task at once and keep both alive until it ends. Both callers do: they pass *this and either a
// member or a local of their own coroutine.
Engine::Task<> WaitForTrack(const Actions::VisualAction& owner, const Engine::Ref<Engine::SkeletonAnimation>& animation,
                            int track, const char* caller, Engine::CancellationToken token) {
  // A named predicate: g++ 12 may destroy a non-trivial temporary of a co_await expression twice.
  std::function<bool()> done = [animation, track, caller] { return TrackDone(animation, track, caller); };
  // Only cancellation is swallowed; a NullReferenceException from the predicate is not caught
  // here.
  try {
    co_await Actions::PollUntil(owner, std::move(done), token);
  } catch (const Engine::OperationCanceledException&) {
  }
}

}  // namespace

Engine::Task<> PlaySkeletonAnim::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  RequireState(skeletonAnimation, "PlaySkeletonAnim")->SetAnimation(track, animation, loop);
  co_return;
}

Engine::Task<> WaitSkeletonAnim::OnExecuting(Engine::CancellationToken cancellationToken) {
  RequireState(skeletonAnimation, "WaitSkeletonAnim")->SetAnimation(track, animation, loop);
  if (loop) co_return;
  co_await WaitForTrack(*this, skeletonAnimation, track, "WaitSkeletonAnim", cancellationToken);
}

Engine::Task<> PlayMultipleSkeletonAnimation::OnExecuting(Engine::CancellationToken cancellationToken) {
  // A copy: the list may change while the wait runs.
  const auto animations = skeletonAnimations;
  // A bad entry throws midway: with three skeletons and the second missing, the first already
  // plays and the third is never reached.
  for (const auto& each : animations)
    RequireState(each, "PlayMultipleSkeletonAnimation")->SetAnimation(track, animation, loop);
  // The empty test also guards front() below, which is undefined on an empty vector.
  if (loop || animations.empty()) co_return;
  co_await WaitForTrack(*this, animations.front(), track, "PlayMultipleSkeletonAnimation", cancellationToken);
}

Engine::Task<> SetTimeScale::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  // Only the reference is checked, since the speed is set on the component itself and neither its
  // state nor its skeleton is fetched.
  if (!skeletonAnimation) throw Engine::NullReferenceException("SetTimeScale: no skeleton animation is set");
  skeletonAnimation->SetTimeScale(timeScale);
  co_return;
}

Engine::Task<> SetSkin::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const auto skeleton = RequireSkeleton(skeletonAnimation, "SetSkin");
  skeleton->SetSkin(skin);
  // Comes after SetSkin so that the setup pose is applied with the new skin already in place.
  skeleton->SetToSetupPose();
  co_return;
}

Engine::Task<> MixSkinAdditive::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (!skinMixer) throw Engine::NullReferenceException("MixSkinAdditive: no skin mixer is set");
  skinMixer->SetSlot(skinName);
  co_return;
}

Engine::Task<> RemoveSkin::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (!skinMixer) throw Engine::NullReferenceException("RemoveSkin: no skin mixer is set");
  skinMixer->RemoveSkin(skin);
  co_return;
}

}  // namespace VisualFlow::Skeletons
