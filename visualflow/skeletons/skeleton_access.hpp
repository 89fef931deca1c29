#pragma once
#include <memory>

#include "engine/animation/skeleton_animation.hpp"

namespace VisualFlow::Skeletons {

// The animation state of a skeleton component, shared so it outlives whatever the caller runs
// next. A missing component or one without skeleton data is a NullReferenceException naming the
// caller (the runtime's own pointers are null then, never to be dereferenced).
std::shared_ptr<Engine::AnimationState> RequireState(const Engine::Ref<Engine::SkeletonAnimation>& animation,
                                                     const char* caller);
std::shared_ptr<Engine::Skeleton> RequireSkeleton(const Engine::Ref<Engine::SkeletonAnimation>& animation,
                                                  const char* caller);

}  // namespace VisualFlow::Skeletons
