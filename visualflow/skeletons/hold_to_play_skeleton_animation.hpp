#pragma once
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/tap_hold/base_tap_hold.hpp"

namespace VisualFlow::Skeletons {

// Holding scrubs `animation` on `track` forward in proportion to the time held: after
// completeAnimDuration seconds of holding, over any number of holds of one run, the pose reaches
// the animation's end and the step completes. Between holds the pose stays frozen. The path a
// hint shows is the target area's centre, twice.
class HoldToPlaySkeletonAnimation : public TapHold::BaseTapHold, public Actions::IPathHint {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string animation;
  int track = 0;
  float completeAnimDuration = 1.0f;
  float currentLerpTime = 0.0f;
  std::vector<Engine::Vector3> path;

  std::vector<Engine::Vector3> Path() const override { return path; }

 protected:
  Engine::Task<> OnInitializing() override;
  void OnStartExecuting() override;
  void OnStartHold() override;
  void OnHold(Engine::Finger& finger) override;
};

}  // namespace VisualFlow::Skeletons
