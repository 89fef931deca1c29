#pragma once
#include <memory>
#include <string>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton_animation.hpp"

namespace Games::Mechanics {

// Sets `animation` on `track` of the skeleton's animation state. A missing skeleton, one without
// data, or an animation the skeleton does not have is an error line naming `owner` and a null
// entry: a template fault must not break the player's gesture.
std::shared_ptr<Engine::TrackEntry> SetTrackAnimation(const Engine::Ref<Engine::SkeletonAnimation>& skeleton, int track,
                                                      const std::string& animation, bool loop,
                                                      const std::string& owner);

}  // namespace Games::Mechanics
