/*
 * Binds the label and slot drags, the label condition and the slot display to the registry by
 * name. Most types are one chain of calls; the two drags that hold a SlotDrop keep their builder
 * in a variable, so that DropFields can add its entries in the middle. SlotDrop itself is not
 * registered: its two values appear as properties of the drag that owns it. The bound members mix
 * settings with run state, such as isSnap and the completion flags, so values set here can change
 * how a run starts or ends.
 */
#include "games/mechanics/slot_drags/register_slot_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/slot_drags/label_drag.hpp"
#include "games/mechanics/slot_drags/slot_drags.hpp"

namespace Games::Mechanics {

namespace {

// The drop target of a slot drag reads and writes as its two fields.
template <class T>
void DropFields(Engine::TypeBuilder<T>& b) {
  // A property with accessors is used because the value lies inside drop, not directly in T. The
  // setter writes the position alone: unlike SlotDrop::Set it does not raise hasDropPos, so both
  // must be given to describe a drop target.
  b.template Property<Engine::Vector2>(
      "dropPos", [](const T& self) { return self.drop.dropPos; },
      [](T& self, Engine::Vector2 value) { self.drop.dropPos = value; });
  // Setting this to false leaves dropPos as it is, whereas SlotDrop::Clear also zeroes it.
  b.template Property<bool>(
      "hasDropPos", [](const T& self) { return self.drop.hasDropPos; },
      [](T& self, bool value) { self.drop.hasDropPos = value; });
}

}  // namespace

void RegisterSlotDragTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  r.Register<DragTarget>("Games.Mechanics.DragTarget")
      .Base<Engine::Component>()
      .Field("label", &DragTarget::label)
      .Method("SnapPosition", &DragTarget::SnapPosition);
  // The run can be ended through the SetCompleted method or by writing the completed field, since
  // both change the same flag.
  r.Register<DragToSetLabel>("Games.Mechanics.DragToSetLabel")
      .Base<VisualAction>()
      .Field("selectable", &DragToSetLabel::selectable)
      .Field("dragTargetLayerMask", &DragToSetLabel::dragTargetLayerMask)
      .Field("targetLayerMask", &DragToSetLabel::targetLayerMask)
      .Field("targetTransform", &DragToSetLabel::targetTransform)
      .Field("objectLabel", &DragToSetLabel::objectLabel)
      .Field("areas", &DragToSetLabel::areas)
      .Field("completed", &DragToSetLabel::completed)
      .Field("pickSound", &DragToSetLabel::pickSound)
      .Field("dropSound", &DragToSetLabel::dropSound)
      .Method("SetCompleted", &DragToSetLabel::SetCompleted);
  r.Register<IsAllObjectSameLabel>("Games.Mechanics.IsAllObjectSameLabel")
      .Base<VisualFlow::Conditions::VisualCondition>()
      .Field("labeledObjects", &IsAllObjectSameLabel::labeledObjects);
  r.Register<ActivateTarget>("Games.Mechanics.ActivateTarget")
      .Base<Engine::Component>()
      .Field("areaToActivate", &ActivateTarget::areaToActivate)
      .Field("areas", &ActivateTarget::areas);

  // The builder is kept by name because DropFields takes it by reference. The chain stops after
  // layerMask and goes on with releaseGravity, which puts dropPos and hasDropPos between them.
  auto physics = r.Register<DragPhysicToMultiTarget>("Games.Mechanics.DragPhysicToMultiTarget");
  physics.Base<VisualAction>()
      .Field("targetTransform", &DragPhysicToMultiTarget::targetTransform)
      .Field("selectable", &DragPhysicToMultiTarget::selectable)
      .Field("dragTargetRb", &DragPhysicToMultiTarget::dragTargetRb)
      .Field("col", &DragPhysicToMultiTarget::col)
      .Field("completedTrigger", &DragPhysicToMultiTarget::completedTrigger)
      .Field("snapDuration", &DragPhysicToMultiTarget::snapDuration)
      .Field("startDragSound", &DragPhysicToMultiTarget::startDragSound)
      .Field("endDragSound", &DragPhysicToMultiTarget::endDragSound)
      .Field("nameMusic", &DragPhysicToMultiTarget::nameMusic)
      .Field("layerMask", &DragPhysicToMultiTarget::layerMask);
  DropFields(physics);
  physics.Field("releaseGravity", &DragPhysicToMultiTarget::releaseGravity)
      .Field("isSnap", &DragPhysicToMultiTarget::isSnap)
      .Field("currentArea", &DragPhysicToMultiTarget::currentArea);

  // The registered name repeats the class's own spelling; the two should stay alike. complete and
  // completedTrigger are both bound, and either one set to true ends the run.
  auto multi = r.Register<DragWithMutilTarget>("Games.Mechanics.DragWithMutilTarget");
  multi.Base<VisualAction>()
      .Field("targetTransform", &DragWithMutilTarget::targetTransform)
      .Field("selectable", &DragWithMutilTarget::selectable)
      .Field("snapDuration", &DragWithMutilTarget::snapDuration)
      .Field("nameMusic", &DragWithMutilTarget::nameMusic)
      .Field("layerMask", &DragWithMutilTarget::layerMask);
  DropFields(multi);
  multi.Field("playSound", &DragWithMutilTarget::playSound)
      .Field("complete", &DragWithMutilTarget::complete)
      .Field("completedTrigger", &DragWithMutilTarget::completedTrigger)
      .Field("isSnap", &DragWithMutilTarget::isSnap)
      .Field("objectLabel", &DragWithMutilTarget::objectLabel);

  // targetTransform, which this drag moves and scales, is inherited, so it is not bound here. The
  // data name "Path" differs from the member path, because Path() is already the accessor method.
  // OnInitializing fills path again, so a value set before that is replaced.
  r.Register<DragInWithoutSnap>("Games.Mechanics.DragInWithoutSnap")
      .Base<VisualFlow::Drag::BaseDrag>()
      .Field("targetArea", &DragInWithoutSnap::targetArea)
      .Field("inside", &DragInWithoutSnap::inside)
      .Field("trans", &DragInWithoutSnap::trans)
      .Field("isSnap", &DragInWithoutSnap::isSnap)
      .Field("Path", &DragInWithoutSnap::path)
      .Field("endDragSound", &DragInWithoutSnap::endDragSound)
      .Field("startDragSound", &DragInWithoutSnap::startDragSound);
}

}  // namespace Games::Mechanics
