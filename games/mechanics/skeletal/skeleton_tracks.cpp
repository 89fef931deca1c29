/*
 * Puts a named animation on a track, or logs and returns null when the skeleton, its state or the
 * name cannot be resolved. DragSkeletonAnim calls it on finger updates, so a wrong name logs again
 * with each one.
 */
#include "games/mechanics/skeletal/skeleton_tracks.hpp"

#include "engine/animation/skeleton_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace Games::Mechanics {

std::shared_ptr<Engine::TrackEntry> SetTrackAnimation(const Engine::Ref<Engine::SkeletonAnimation>& skeleton, int track,
                                                      const std::string& animation, bool loop,
                                                      const std::string& owner) {
  const auto component = skeleton.Lock();
  // Kept for the call: setting an animation runs the state's listeners.
  const auto state = component ? component->GetAnimationState() : nullptr;
  if (!state) {
    Engine::Log::Error(owner + ": no skeleton to play '" + animation + "' on");
    return nullptr;
  }
  // Checked before SetAnimation, so an unknown name leaves the track as it was.
  if (!state->Data().FindAnimation(animation)) {
    Engine::Log::Error(owner + ": the skeleton has no animation '" + animation + "'");
    return nullptr;
  }
  return state->SetAnimation(track, animation, loop);
}

}  // namespace Games::Mechanics
