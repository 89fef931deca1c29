/*
 * Describes the area watchers and area drags to the type registry, one chain per type. Each chain
 * gives a name, a base type and pairs of a string and a member pointer. The string is what the
 * registry receives, so renaming a C++ member leaves the registered name as it was until the
 * string is edited too.
 */
#include "games/mechanics/area_outcomes/register_area_outcome_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/area_outcomes/area_drags.hpp"
#include "games/mechanics/area_outcomes/area_outcomes.hpp"

namespace Games::Mechanics {

// Works only through the registry passed in and keeps no state of its own. The order of the chains
// follows the two headers' subjects: watchers first, then drags.
void RegisterAreaOutcomeTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Drag::BaseDrag;
  // Three names here differ by little: `draggableObject` is a flag, `dragObject` the reference
  // used when that flag is set, and `draggableObjects` the list searched when `multiTarget` is
  // set. `targetTransform` is read only when `multiTarget` is off. SetDraggableObject is the one
  // method registered in this function; it writes the flag.
  r.Register<CompleteOnReleaseInsideArea>("Games.Mechanics.CompleteOnReleaseInsideArea")
      .Base<VisualAction>()
      .Field("selectable", &CompleteOnReleaseInsideArea::selectable)
      .Field("targetArea", &CompleteOnReleaseInsideArea::targetArea)
      .Field("targetTransform", &CompleteOnReleaseInsideArea::targetTransform)
      .Field("dragObject", &CompleteOnReleaseInsideArea::dragObject)
      .Field("draggableObjects", &CompleteOnReleaseInsideArea::draggableObjects)
      .Field("draggableObject", &CompleteOnReleaseInsideArea::draggableObject)
      .Field("multiTarget", &CompleteOnReleaseInsideArea::multiTarget)
      .Field("completeFX", &CompleteOnReleaseInsideArea::completeFX)
      .Field("pickSFX", &CompleteOnReleaseInsideArea::pickSFX)
      .Field("completed", &CompleteOnReleaseInsideArea::completed)
      .Method("SetDraggableObject", &CompleteOnReleaseInsideArea::SetDraggableObject);
  // `completed` and `inside` are results written by the finger update handler, registered next to
  // the inputs. `inside` starts as false, so before the first update it says nothing about where
  // the target is.
  r.Register<CompleteWhenObjectOutsideArea>("Games.Mechanics.CompleteWhenObjectOutsideArea")
      .Base<VisualAction>()
      .Field("target", &CompleteWhenObjectOutsideArea::target)
      .Field("targetArea", &CompleteWhenObjectOutsideArea::targetArea)
      .Field("completed", &CompleteWhenObjectOutsideArea::completed)
      .Field("inside", &CompleteWhenObjectOutsideArea::inside);
  // `targetState` matters only with `haveTargetState`; without it SwitchState returns before
  // raising `completed`, and the step merely toggles. OnInitializing overwrites `switched` and
  // `currentState`, so a value stored in them earlier is lost, whereas `completed` keeps its value
  // there.
  r.Register<CollideToSwitchObjectState>("Games.Mechanics.CollideToSwitchObjectState")
      .Base<VisualAction>()
      .Field("interactor", &CollideToSwitchObjectState::interactor)
      .Field("interactTarget", &CollideToSwitchObjectState::interactTarget)
      .Field("activateTarget", &CollideToSwitchObjectState::activateTarget)
      .Field("targetDefaultState", &CollideToSwitchObjectState::targetDefaultState)
      .Field("targetState", &CollideToSwitchObjectState::targetState)
      .Field("haveTargetState", &CollideToSwitchObjectState::haveTargetState)
      .Field("isVibrateOnCompleted", &CollideToSwitchObjectState::isVibrateOnCompleted)
      .Field("pickSound", &CollideToSwitchObjectState::pickSound)
      .Field("completeSound", &CollideToSwitchObjectState::completeSound)
      .Field("switched", &CollideToSwitchObjectState::switched)
      .Field("currentState", &CollideToSwitchObjectState::currentState)
      .Field("completed", &CollideToSwitchObjectState::completed);
  // The base is Component, not VisualAction, matching the class declaration: this type is not a
  // step and has no completion flag. Its result shows only in the active state of
  // `activateTarget`.
  r.Register<ActiveWhenInsideArea>("Games.Mechanics.ActiveWhenInsideArea")
      .Base<Engine::Component>()
      .Field("selectable", &ActiveWhenInsideArea::selectable)
      .Field("targetAreas", &ActiveWhenInsideArea::targetAreas)
      .Field("targetTransform", &ActiveWhenInsideArea::targetTransform)
      .Field("activateTarget", &ActiveWhenInsideArea::activateTarget);

  // The flag is named `complete` here, not `completed` as in the watchers above, so a lookup by
  // name must use the right spelling for each type.
  r.Register<DragInMultipleTargets>("Games.Mechanics.DragInMultipleTargets")
      .Base<VisualAction>()
      .Field("targetTransform", &DragInMultipleTargets::targetTransform)
      .Field("selectable", &DragInMultipleTargets::selectable)
      .Field("targetAreas", &DragInMultipleTargets::targetAreas)
      .Field("moveInPath", &DragInMultipleTargets::moveInPath)
      .Field("pickSound", &DragInMultipleTargets::pickSound)
      .Field("moving", &DragInMultipleTargets::moving)
      .Field("complete", &DragInMultipleTargets::complete);
  // From here on the base is BaseDrag; the chain lists only what is named through DragOutOfArea
  // itself.
  r.Register<DragOutOfArea>("Games.Mechanics.DragOutOfArea")
      .Base<BaseDrag>()
      .Field("targetArea", &DragOutOfArea::targetArea)
      .Field("pickSound", &DragOutOfArea::pickSound)
      .Field("completeSound", &DragOutOfArea::completeSound)
      .Field("inside", &DragOutOfArea::inside);
  // `interactor` and `interactTarget` repeat names used by CollideToSwitchObjectState but point at
  // this type's own members. When a line is copied between chains, both the string and the member
  // pointer need checking.
  r.Register<DragToInteract>("Games.Mechanics.DragToInteract")
      .Base<BaseDrag>()
      .Field("interactor", &DragToInteract::interactor)
      .Field("interactTarget", &DragToInteract::interactTarget)
      .Field("interactedObj", &DragToInteract::interactedObj)
      .Field("targetRenderer", &DragToInteract::targetRenderer)
      .Field("targetLayer", &DragToInteract::targetLayer)
      .Field("interactedObjEndPos", &DragToInteract::interactedObjEndPos)
      .Field("timeToInteract", &DragToInteract::timeToInteract)
      .Field("returnOnRelease", &DragToInteract::returnOnRelease)
      .Field("dragTargetDefaultPos", &DragToInteract::dragTargetDefaultPos)
      .Field("pickSound", &DragToInteract::pickSound)
      .Field("dragSound", &DragToInteract::dragSound)
      .Field("completeSound", &DragToInteract::completeSound)
      .Field("interactedObjFirstPos", &DragToInteract::interactedObjFirstPos)
      .Field("changedLayer", &DragToInteract::changedLayer)
      .Field("interactedTime", &DragToInteract::interactedTime)
      .Field("progress", &DragToInteract::progress);
}

}  // namespace Games::Mechanics
