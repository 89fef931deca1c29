#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace Games::Mechanics {

// The label a movable object carries. Label drags rewrite it; slot drags copy it into the slot
// they fill; conditions compare it.
class DragTarget : public Engine::Component {
 public:
  std::string label;

  // Flattens the object onto depth 0, keeping x and y (bound in templates).
  void SnapPosition();

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// The label of the object under `transform`, or "" (with an error line) when it carries none.
std::string LabelOf(const Engine::Transform& transform);

// Drop an object on a slot to give it the slot's group as its label ("none" over no slot); the
// object is picked by a 3D ray from the finger and moved by its own drag-translate component.
// Nothing is snapped. The run waits until the level calls SetCompleted; when it ends the slots of
// `areas` holding the object's final group give it up ("none"), so no later object takes it.
class DragToSetLabel : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr const char* kNoLabel = "none";
  static constexpr float kSlotSearchLength = 10.0f;

  Engine::Ref<Engine::TouchSelectable> selectable;
  int dragTargetLayerMask = -1;
  int targetLayerMask = -1;
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<DragTarget> objectLabel;
  std::vector<Engine::Ref<FindSortMatch::TargetArea>> areas;
  bool completed = false;
  std::string pickSound;
  std::string dropSound;

  void SetCompleted() { completed = true; }
  // The pick ray from the finger's screen point; selects the selectable by code on a hit.
  bool HasSelectedDragItem(const Engine::Vector2& screen);

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// True when every object carries the first object's label and none is "none". With no object
// there is nothing that agrees, so the answer is false (a level cannot be won by an empty list).
// A missing object is a NullReferenceException to the asking wait.
class IsAllObjectSameLabel : public VisualFlow::Conditions::VisualCondition {
 public:
  std::vector<Engine::Ref<DragTarget>> labeledObjects;

  bool Check() override;
};

// Shows `areaToActivate`'s object exactly while every slot of `areas` holds an object whose label
// is the slot's group (no slot counts as all matched); checked every frame.
class ActivateTarget : public Engine::Component {
 public:
  Engine::Ref<FindSortMatch::TargetArea> areaToActivate;
  std::vector<Engine::Ref<FindSortMatch::TargetArea>> areas;

  bool ActivateArea() const;

 protected:
  void Update() override;
};

}  // namespace Games::Mechanics
