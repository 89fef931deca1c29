#pragma once
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/skeletons/skeleton_skin_mixer.hpp"

namespace VisualFlow::Skeletons {

// Sets `animation` on `track`, looping when `loop`; ends at once. An animation the data lacks is
// the runtime's std::invalid_argument; a missing or empty skeleton a NullReferenceException.
class PlaySkeletonAnim : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string animation;
  int track = 0;
  bool loop = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// As PlaySkeletonAnim; without `loop` it then waits, polled once per frame, until the track has no
// current entry or its current entry is complete. A cancellation ends it quietly.
class WaitSkeletonAnim : public PlaySkeletonAnim {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Sets the animation on every skeleton in list order; without `loop` it waits as WaitSkeletonAnim
// does, watching the first skeleton only.
class PlayMultipleSkeletonAnimation : public Actions::VisualAction {
 public:
  std::vector<Engine::Ref<Engine::SkeletonAnimation>> skeletonAnimations;
  std::string animation;
  int track = 0;
  bool loop = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// The skeleton component's own playback speed = timeScale; ends at once.
class SetTimeScale : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  float timeScale = 1.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Switches the skeleton to the named skin of its data, then puts bones and slots into the setup
// pose. A name the data lacks is the runtime's std::invalid_argument and fails the step.
class SetSkin : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string skin;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// SetSlot of skinMixer with skinName; ends at once (an unknown skin is logged by the mixer).
class MixSkinAdditive : public Actions::VisualAction {
 public:
  Engine::Ref<SkeletonSkinMixer> skinMixer;
  std::string skinName;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// RemoveSkin of skinMixer with skin; ends at once (an unknown skin is logged by the mixer).
class RemoveSkin : public Actions::VisualAction {
 public:
  Engine::Ref<SkeletonSkinMixer> skinMixer;
  std::string skin;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Skeletons
