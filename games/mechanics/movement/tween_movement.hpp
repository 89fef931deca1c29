#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tween/ease.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// Walks `objectToMove` through `destinations`, one leg of `tweenDuration` seconds at a time,
// consuming the list from the front. A leg starts from the frame step whenever none is running and
// the list is not empty, whether or not the action runs; the run only waits for `complete`, which
// is set when the last leg starts. `soundFx` plays at 80 % of each leg.
class MoveInPath : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> objectToMove;
  Engine::Ref<Engine::SceneObject> startMovingMask;
  std::string soundFx;
  float tweenDurationFirstMove = 0.0f;
  float tweenDuration = 0.0f;
  std::vector<Engine::Ref<Engine::Transform>> destinations;
  bool complete = false;
  bool moving = false;
  bool isFirstMoved = false;

  void SetPath(std::vector<Engine::Ref<Engine::Transform>> path) { destinations = std::move(path); }

 protected:
  bool WantsFrameSteps() const override { return true; }
  void Update() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine MoveObject(Engine::Ref<Engine::Transform> destination, float duration);
};

// Sends every object of `moveObjects` to where `target` stands now and completes at once, leaving
// the tweens running.
class MoveMultipleObjects : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<Engine::Transform>> moveObjects;
  Engine::Ref<Engine::Transform> target;
  Engine::Ease moveEase = Engine::Ease::Linear;
  float moveDuration = 0.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Turns `moveObject` to the world rotation of `targetPos` the shortest way and completes at once,
// leaving the tween running.
class RotateGameObjectByTween : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> moveObject;
  Engine::Ref<Engine::Transform> targetPos;
  float duration = 0.0f;
  Engine::Ease ease = Engine::Ease::Linear;
  bool vibrateOnMove = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Once, when the run starts, finds the drop areas (in order) that hold `target` and moves it from
// each to the pose of the same index over `duration`, fading `fadeSprite` in, hiding the area and
// then its hole; `completed` is set after the first move. An object in no area leaves the run
// waiting. The timed vibration gets `duration` cut to whole seconds, in milliseconds. An index
// the pose or hole arrays do not reach is a template fault: logged, and that area is skipped.
class MoveFinishedObject : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<FindSortMatch::TargetArea>> areas;
  std::vector<Engine::Ref<Engine::Transform>> targetPoses;
  std::vector<Engine::Ref<Engine::SceneObject>> holes;
  Engine::Ref<Engine::Transform> target;
  Engine::Ref<Engine::SpriteRenderer> fadeSprite;
  float duration = 0.75f;
  bool completed = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine ShowTarget();
};

// Whole seconds of `seconds` (cut towards zero) as milliseconds; 0 for a value that is not
// finite, negative or too large for a timed vibration.
std::int64_t WholeSecondsAsMilliseconds(float seconds);

// Each degree brought into [0, 360).
Engine::Vector3 WrapEuler360(const Engine::Vector3& degrees);

}  // namespace Games::Mechanics
