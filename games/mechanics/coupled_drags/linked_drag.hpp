#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/box_area.hpp"

namespace Games::Mechanics::CoupledDrags {

// One object of a linked set: its pick area, what moves, its group, goal and limits.
class LinkedObject : public Engine::Component {
 public:
  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea;
  Engine::Ref<Engine::Transform> moveTransform;
  bool selected = false;
  bool reverseGroup = false;
  float winPosX = 0.0f;
  float winPosY = 0.0f;
  float upperLimit = 0.0f;
  float lowerLimit = 0.0f;
  float rightLimit = 0.0f;
  float leftLimit = 0.0f;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// The player drags one of a set of linked objects (every one whose area is under the finger is
// held) along one world axis; each moving update moves every object one step of at most
// moveSpeed x 0.05 world units, those of the other group the opposite way. Only the dragged
// object's limits stop the step, and it never passes them. Releasing a held object at its goal
// completes the step; positions carry over between presses and runs.
class DragToMoveLinkedObjects : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<LinkedObject>> linkedObjects;
  bool vertical = true;
  float moveSpeed = 1.0f;
  float delta = 0.0f;
  std::string dragSound;
  bool completed = false;
  bool dragging = false;
  Engine::Vector2 prevFingerScreenPosition{0.0f};
  bool reverseGroup = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  // The dragged object's step for a finger offset (pixels), held at its limits on the axis.
  float StepOf(const LinkedObject& object, float offset) const;
  void Move(float step);
  void CheckWinCondition(const LinkedObject& object);
};

// Shows one dust puff per press when a drag starts from its area: the sprite object appears at
// its start, moves up-left for a second and hides again.
class DustEffect : public ReactiveComponent {
 public:
  static constexpr float kPuffDuration = 1.0f;

  float speed = 0.0f;
  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea;
  Engine::Ref<Engine::SceneObject> renderer;
  Engine::Ref<Engine::Camera> mainCamera;
  bool selected = false;
  bool playEffect = false;
  Engine::Vector2 startPos{0.0f};
  Engine::Vector2 prevFingerScreenPosition{0.0f};
  bool dragging = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  void OnEnable() override;
  FingerHandlers EnabledHandlers() override;
  void Start() override;

 private:
  Engine::Routine MoveDust();
};

}  // namespace Games::Mechanics::CoupledDrags
