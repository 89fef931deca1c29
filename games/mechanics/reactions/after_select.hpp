#pragma once
#include <string>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// Loops `startAnim` while the object is held (checked once the touch layer settled the
// selection) and plays `endAnim` once at any finger's release, held or not.
class PlayAnimAfterSelect : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnim;
  std::string startAnim;
  std::string endAnim;
  int track = 0;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;

 private:
  void Play(const std::string& animation, bool loop);
};

// Tilts a tool to `rotateAngle` about z while it is held; any finger's release puts it upright
// at once (a tilt still running is left to finish).
class RotateAfterSelectTool : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> targetTransform;
  float rotateAngle = 0.0f;
  float duration = 0.0f;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// Puts an object back where it stood when the level was created, at depth 0.
class ReturnToStartPosition : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> go;
  Engine::Vector2 startPos;

  void ReturnToStartPos();

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

}  // namespace Games::Mechanics
