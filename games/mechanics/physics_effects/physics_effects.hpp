#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

class TransformEffect;

// The jump of a TransformEffect: for `jumpTime` physics steps it pushes the object's 2D body by
// `jumForce` times the step time; three seconds after the last push the body is removed, so the
// object stops where it is. A plain object owned by its effect (a component cannot exist apart
// from a scene object here), with its own copies of the effect's values.
class JumpThenDrop {
 public:
  JumpThenDrop(std::uint8_t jumpTime, const Engine::Vector2& jumForce, const Engine::Ref<Engine::SceneObject>& object);

  void JumpAction();

  std::uint8_t jumpTime = 0;
  Engine::Vector2 jumForce{0.0f};
  Engine::Ref<Engine::SceneObject> currentObject;
  Engine::Ref<Engine::Rigidbody2D> myRigidbody2D;

  static constexpr float kDropDelay = 3.0f;

 private:
  Engine::Routine CountdownToDestruction();
};

// Gives its object a jump as soon as it exists (see JumpThenDrop), when `isJumpEffect`.
class TransformEffect : public Engine::Component {
 public:
  Engine::Ref<Engine::Rigidbody2D> myRigidbody2D;
  Engine::Vector2 jumForce{0.0f};
  // A byte's range, 0 to 255 steps; template values outside it are clamped with a warning.
  int jumpTime = 0;
  Engine::Ref<Engine::SceneObject> currentObject;
  bool isJumpEffect = false;
  std::shared_ptr<JumpThenDrop> jumpThenDrop;

  void GenerateValue();
  void CheckTransformEffect();
  void DoTransformEffect();

 protected:
  void Awake() override;
  void FixedUpdate() override;
};

// Gives `target` a body at once and completes: a 2D one with the engine's defaults, or a 3D one
// held in its plane (z frozen). A target that already has such a body keeps it unchanged.
class AddRigidbody : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::SceneObject> target;
  bool is2DGameObject = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// Brings every touched sprite to the front: each finger down, anywhere, advances the order
// (cycling from `defaultOrderIndex` + 1 up to 39) and gives it to the sprite on the first 3D
// collider under the finger.
class UpdateOrderLayer : public ReactiveComponent {
 public:
  int defaultOrderIndex = 0;
  int orderIndex = 0;

  static constexpr int kDefaultOrder = 5;
  static constexpr int kOrderLimit = 40;

  void FingerDownHandler(Engine::Finger& finger);

 protected:
  void OnEnable() override;
  FingerHandlers EnabledHandlers() override;
};

}  // namespace Games::Mechanics
