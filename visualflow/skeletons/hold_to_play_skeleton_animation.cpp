#include "visualflow/skeletons/hold_to_play_skeleton_animation.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "visualflow/skeletons/skeleton_access.hpp"

namespace VisualFlow::Skeletons {

Engine::Task<> HoldToPlaySkeletonAnimation::OnInitializing() {
  co_await BaseTapHold::OnInitializing();
  const Engine::Vector3 center = TargetArea()->Center();
  path = {center, center};
  if (!(completeAnimDuration > 0.0f))
    Engine::Log::Error("HoldToPlaySkeletonAnimation: completeAnimDuration must be positive on '" +
                       GetSceneObject().Name() + "'; a hold then plays the animation through at once");
}

void HoldToPlaySkeletonAnimation::OnStartExecuting() { currentLerpTime = 0.0f; }

void HoldToPlaySkeletonAnimation::OnStartHold() {}

void HoldToPlaySkeletonAnimation::OnHold(Engine::Finger& /*finger*/) {
  // Set again every held frame, then pinned at the scrubbed time: the pose never advances by
  // itself, so it stays where the last hold left it.
  const auto entry =
      RequireState(skeletonAnimation, "HoldToPlaySkeletonAnimation")->SetAnimation(track, animation, false);
  currentLerpTime = std::min(currentLerpTime + Engine::Time::DeltaTime(), completeAnimDuration);
  const float duration = entry->Duration();
  // A duration that is not positive would divide into NaN and never complete: it counts as done.
  const float progress =
      completeAnimDuration > 0.0f ? std::clamp(currentLerpTime / completeAnimDuration, 0.0f, 1.0f) : 1.0f;
  const float t = progress * duration;
  entry->SetTimeScale(0.0f);
  entry->SetMixDuration(0.0f);
  entry->SetAnimationStart(t);
  entry->SetAnimationLast(t);
  if (t >= duration) InvokeComplete();
}

}  // namespace VisualFlow::Skeletons
