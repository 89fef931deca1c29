#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/object.hpp"

namespace Games::Framework {

// Conveniences for track 0 of a skeleton animation. The engine's one component is the animation,
// its state and its skeleton at once; an empty or destroyed handle counts as no component.
struct SkeletonAnimationExtension {
  // Drops the parsed data (read again from its file) and rebuilds skeleton and state from it,
  // replacing what plays. The engine's skeleton files load their sprites per attachment, so there
  // are no atlas assets to clear.
  static void Reload(const Engine::Ref<Engine::SkeletonAnimation>& animation);
  // Whether track 0 plays the named animation (exact name).
  static bool IsPlaying(const Engine::Ref<Engine::SkeletonAnimation>& state, std::string_view animationName);
  // Sets the animation on track 0, unless it already plays and `restart` is false. False when
  // nothing was set: no state, already playing, or a name the data lacks (logged).
  static bool ChangeAnimation(const Engine::Ref<Engine::SkeletonAnimation>& state, std::string_view animationName,
                              bool loop, bool restart);
  // True when `restart` is false and the animation already plays; otherwise asks ChangeAnimation
  // (without restart) and gives false.
  static bool EnsureSetAnimation(const Engine::Ref<Engine::SkeletonAnimation>& state, std::string_view animationName,
                                 bool loop, bool restart);
  // Names of the data's animations that contain `text`, in data order.
  static std::vector<std::string> GetAnimationNamesContainString(const Engine::Ref<Engine::SkeletonAnimation>& skeleton,
                                                                 std::string_view text);
  static std::optional<std::string> GetAnimationNameContainString(
      const Engine::Ref<Engine::SkeletonAnimation>& animation, std::string_view text);
  // True when track 0 is empty.
  static bool IsCurrentAnimationComplete(const Engine::Ref<Engine::SkeletonAnimation>& state);
  // Empty when track 0 is.
  static std::string CurrentAnimationName(const Engine::Ref<Engine::SkeletonAnimation>& state);
};

}  // namespace Games::Framework
