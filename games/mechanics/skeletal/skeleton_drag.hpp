#pragma once
#include <memory>
#include <string>

#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/orientation.hpp"

namespace Games::Mechanics {

// Scrubs `animation` by dragging from `startArea` toward `endArea`. A finger down whose point (20
// units in front of the camera) lies in the start area arms the scrub for good; from then on every
// finger update freezes the animation at the progress of that point along the line between the two
// areas' positions (y for Vertical, x for Horizontal; 0..1), and a point inside the end area
// completes the step. Neither flag is cleared between runs.
class DragSkeletonAnim : public VisualFlow::Actions::VisualAction, public VisualFlow::Actions::IMechanic {
 public:
  static constexpr float kFingerDepth = 20.0f;

  Engine::Ref<VisualFlow::Areas::BaseArea> startArea;
  Engine::Ref<VisualFlow::Areas::BaseArea> endArea;
  VisualFlow::Orientation orientation = VisualFlow::Orientation::Vertical;
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string animation;
  bool isLoop = false;
  int track = 0;
  Engine::Ref<Engine::Camera> camera;
  bool isComplete = false;
  bool startDrag = false;
  bool reachTarget = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);

  static float CalculateHorizontalPercentage(const Engine::Vector2& startAreaPos, const Engine::Vector2& endAreaPos,
                                             const Engine::Vector2& pos);
  static float CalculateVerticalPercentage(const Engine::Vector2& startAreaPos, const Engine::Vector2& endAreaPos,
                                           const Engine::Vector2& pos);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Vector3 FingerPoint(const Engine::Finger& finger) const;
};

// Lets the next skeleton run at normal speed again and completes at once.
class CheckTimeAnim : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimationStart;  // not read
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimationNextStep;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// While enabled and active (SetIKActive), pins the bone `ikBoneName` to `target` after every
// animation update: the target's world position in the skeleton's local space gives the bone's
// local x and y, overriding what the animation put there.
class IKSkeleton : public Engine::Component {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string ikBoneName;
  Engine::Ref<Engine::Transform> target;
  Engine::Ref<Engine::Transform> skeletonTrans;
  std::shared_ptr<Engine::Bone> targetBone;
  bool active = false;

  void UpdateTargetPosition(Engine::SkeletonAnimation& animated);
  void SetIKActive(bool value) { active = value; }

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The skeleton this listens to, so the removal reaches it even after the field changed.
  Engine::Ref<Engine::SkeletonAnimation> listened_;
};

}  // namespace Games::Mechanics
