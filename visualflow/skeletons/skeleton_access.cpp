/*
 * Turns a skeleton component reference into its animation state or its skeleton. Both public
 * functions go through one check first, so an unusable component is reported under the caller's
 * name before a null pointer can be handed on.
 */
#include "visualflow/skeletons/skeleton_access.hpp"

#include <string>

#include "engine/core/scene_object.hpp"

namespace VisualFlow::Skeletons {

namespace {

const Engine::SkeletonAnimation& Require(const Engine::Ref<Engine::SkeletonAnimation>& animation, const char* caller) {
  // Must come first: the validity test below already calls through the reference.
  if (!animation) throw Engine::NullReferenceException(std::string(caller) + ": no skeleton animation is set");
  // The component exists at this point, so the message can also name its scene object.
  if (!animation->IsValid())
    throw Engine::NullReferenceException(std::string(caller) + ": the skeleton animation on '" +
                                         animation->GetSceneObject().Name() + "' has no skeleton data");
  return *animation;
}

}  // namespace

std::shared_ptr<Engine::AnimationState> RequireState(const Engine::Ref<Engine::SkeletonAnimation>& animation,
                                                     const char* caller) {
  return Require(animation, caller).GetAnimationState();
}

std::shared_ptr<Engine::Skeleton> RequireSkeleton(const Engine::Ref<Engine::SkeletonAnimation>& animation,
                                                  const char* caller) {
  return Require(animation, caller).GetSkeleton();
}

}  // namespace VisualFlow::Skeletons
