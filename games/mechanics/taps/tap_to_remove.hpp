#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

enum class FallDirection : int32_t { Right = 0, Left = 1 };

// One tap in `tapArea` (never over a UI element) sends the figure off: `tapSound`, an optional
// default pulse, an optional hop of half a unit up and one unit toward `fallDir` over
// `tweenDuration`, then `endingAnim` looping and a fall along the object's own down axis at
// `fallSpeed` for as long as the mechanic's object is on. `removed` is set at the tap and only
// initialisation clears it, so a second run completes at once.
class TapToRemove : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  std::string tapSound;
  FallDirection fallDir = FallDirection::Right;
  Engine::Ref<Engine::SceneObject> objectToRemove;
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnim;
  bool vibrateOnRemove = false;
  std::string startAnim;
  std::string tapAnim;
  std::string endingAnim;
  int track = 0;
  bool upBeforeDrop = false;
  bool removed = false;
  float tweenDuration = 0.0f;
  float fallSpeed = 0.0f;

  void FingerTapHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine RemoveEffectUp();
  Engine::Routine RemoveEffectDown();
};

// The pile's top: every frame, the highest sorting order among `objectRenderers` (never below 0;
// destroyed renderers count for nothing).
class SetTopObject : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> objectRenderers;
  int topLayer = 0;

  int GetTopLayer() const;

 protected:
  bool WantsFrameSteps() const override { return true; }
  void Update() override;
};

// One piece of a pile, taken from the top down. A tap while the piece is selected either takes it
// (it has been on top since creation: sound, sorting order 15, a move to the world origin and an
// upright turn over `tweenDuration`, then complete and out of the pile) or, while still covered,
// vibrates and shakes it about its creation position. However the run ends, the piece then moves
// to `endTarget` over `removeDuration`.
class TapToRemoveBySequence : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr int kTakenSortingOrder = 15;
  static constexpr float kShakeAmplitude = 0.1f;
  static constexpr float kShakeFrequency = 200.0f;  // radians per second
  static constexpr float kShakeDuration = 0.2f;

  Engine::Ref<Engine::Transform> tapTarget;
  Engine::Ref<Engine::TouchSelectable> selectable;
  float tweenDuration = 0.0f;
  Engine::Ref<Engine::Transform> endTarget;
  float removeDuration = 0.0f;
  Engine::Ref<SetTopObject> GetTopLayer;
  std::string soundFX;
  Engine::Ref<Engine::SpriteRenderer> targetRenderer;
  bool completed = false;
  bool isTopLayer = false;
  int layer = 0;
  Engine::Vector3 startPosition{0.0f};

  void FingerTapHandler(Engine::Finger& finger);

 protected:
  bool WantsFrameSteps() const override { return true; }
  void Update() override;
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine RemoveAnimation();
  Engine::Routine WrongAnimation();
  void MoveToCollectionPoint();

  // Stands for removing the tap handler at a correct tap: later taps do nothing for this run.
  bool taken_ = false;
};

}  // namespace Games::Mechanics
