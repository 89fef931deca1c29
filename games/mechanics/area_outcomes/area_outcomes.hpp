#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// Watchers of where other components put an object: they pick nothing and look at every finger.
// None resets its completion flag between runs, so a completed one ends a later run at once.

// Completes when a finger lifts with the watched object inside `targetArea`. In multi-object mode
// the first of `draggableObjects` (in order) found inside is switched off and `completeFX` plays;
// in single-object mode `targetTransform` is watched and the completion is silent. Every finger
// down plays `pickSFX`; with `draggableObject` set, a down while the selectable is selected makes
// `dragObject` stay where it is dropped from then on (its return point becomes itself).
class CompleteOnReleaseInsideArea : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<VisualFlow::Areas::BaseArea> targetArea;
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<FindSortMatch::DraggableObject> dragObject;
  std::vector<Engine::Ref<FindSortMatch::DraggableObject>> draggableObjects;
  bool draggableObject = false;
  bool multiTarget = false;
  std::string completeFX;
  std::string pickSFX;
  bool completed = false;

  void SetDraggableObject(bool value) { draggableObject = value; }

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Completes at the first finger update that finds `target` outside `targetArea` (at once, for an
// object that starts outside).
class CompleteWhenObjectOutsideArea : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> target;
  Engine::Ref<VisualFlow::Areas::BaseArea> targetArea;
  bool completed = false;
  bool inside = false;

  void FingerUpdateHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Bringing `interactor` into `interactTarget` toggles `activateTarget`, at most once per press (at
// the first update of the press with it inside). With `haveTargetState`, reaching `targetState`
// completes the step. The state persists across presses and runs; it starts as
// `targetDefaultState`, whatever the object's own active state.
class CollideToSwitchObjectState : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> interactor;
  Engine::Ref<VisualFlow::Areas::BaseArea> interactTarget;
  Engine::Ref<Engine::SceneObject> activateTarget;
  bool targetDefaultState = false;
  bool targetState = false;
  bool haveTargetState = false;
  bool isVibrateOnCompleted = false;
  std::string pickSound;
  std::string completeSound;
  bool switched = false;
  bool currentState = false;
  bool completed = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void SwitchState();
};

// Keeps `activateTarget` active exactly while the selectable is selected and `targetTransform`
// lies inside any of `targetAreas`; checked every frame while enabled, in or out of a step.
class ActiveWhenInsideArea : public Engine::Component {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  std::vector<Engine::Ref<VisualFlow::Areas::BaseArea>> targetAreas;
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<Engine::SceneObject> activateTarget;

  bool CheckInsideArea() const;

 protected:
  void Update() override;
};

}  // namespace Games::Mechanics
