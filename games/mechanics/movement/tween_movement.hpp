#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tween/ease.hpp"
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

// Each degree brought into [0, 360).
Engine::Vector3 WrapEuler360(const Engine::Vector3& degrees);

}  // namespace Games::Mechanics
