/*
 * Describes the coupled-drag types to the type registry, giving each a string name and each class
 * a base and a list of fields paired with member pointers. The strings are independent of the C++
 * identifiers, so renaming a member leaves its registered name as it was until the string is
 * changed too. Values set up for a level and values the handlers write while running are listed
 * side by side.
 */
#include "games/mechanics/coupled_drags/register_coupled_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/coupled_drags/group_drag.hpp"
#include "games/mechanics/coupled_drags/linked_drag.hpp"

namespace Games::Mechanics {

// Each field list follows the declaration order of its class, which makes it simple to compare the
// two when a member is added.
void RegisterCoupledDragTypes(Engine::TypeRegistry& r) {
  using namespace CoupledDrags;
  using VisualFlow::Actions::VisualAction;
  // Registered ahead of DragToMoveGroup, whose `dragDirection` has this type. The group drag
  // itself assigns only Up and Down.
  r.RegisterEnum<DragDir>(
      "Games.Mechanics.DragDir",
      {{"Up", DragDir::Up}, {"Down", DragDir::Down}, {"Right", DragDir::Right}, {"Left", DragDir::Left}});
  r.Register<DragToMoveGroup>("Games.Mechanics.DragToMoveGroup")
      .Base<VisualAction>()
      .Field("selectArea1", &DragToMoveGroup::selectArea1)
      .Field("moveTransform1", &DragToMoveGroup::moveTransform1)
      .Field("selected1", &DragToMoveGroup::selected1)
      .Field("touchLimit1", &DragToMoveGroup::touchLimit1)
      .Field("selectArea2", &DragToMoveGroup::selectArea2)
      .Field("moveTransform2", &DragToMoveGroup::moveTransform2)
      .Field("selected2", &DragToMoveGroup::selected2)
      .Field("touchLimit2", &DragToMoveGroup::touchLimit2)
      .Field("prevFingerScreenPosition", &DragToMoveGroup::prevFingerScreenPosition)
      .Field("centerHeight", &DragToMoveGroup::centerHeight)
      .Field("lowerLimit", &DragToMoveGroup::lowerLimit)
      .Field("delta", &DragToMoveGroup::delta)
      .Field("dragSound", &DragToMoveGroup::dragSound)
      .Field("moveSpeed", &DragToMoveGroup::moveSpeed)
      .Field("completed", &DragToMoveGroup::completed)
      .Field("dragging", &DragToMoveGroup::dragging)
      .Field("dragDirection", &DragToMoveGroup::dragDirection);

  // Goals and limits for both axes are registered, but a drag reads one set, chosen by the
  // action's `vertical`: true takes winPosY with the upper and lower limits, false takes winPosX
  // with the right and left ones.
  r.Register<LinkedObject>("Games.Mechanics.LinkedObject")
      .Base<Engine::Component>()
      .Field("selectArea", &LinkedObject::selectArea)
      .Field("moveTransform", &LinkedObject::moveTransform)
      .Field("selected", &LinkedObject::selected)
      .Field("reverseGroup", &LinkedObject::reverseGroup)
      .Field("winPosX", &LinkedObject::winPosX)
      .Field("winPosY", &LinkedObject::winPosY)
      .Field("upperLimit", &LinkedObject::upperLimit)
      .Field("lowerLimit", &LinkedObject::lowerLimit)
      .Field("rightLimit", &LinkedObject::rightLimit)
      .Field("leftLimit", &LinkedObject::leftLimit);
  // `reverseGroup` here is working state, overwritten from the held object during a drag; the
  // field of the same name on LinkedObject is what assigns an object to a group.
  r.Register<DragToMoveLinkedObjects>("Games.Mechanics.DragToMoveLinkedObjects")
      .Base<VisualAction>()
      .Field("linkedObjects", &DragToMoveLinkedObjects::linkedObjects)
      .Field("vertical", &DragToMoveLinkedObjects::vertical)
      .Field("moveSpeed", &DragToMoveLinkedObjects::moveSpeed)
      .Field("delta", &DragToMoveLinkedObjects::delta)
      .Field("dragSound", &DragToMoveLinkedObjects::dragSound)
      .Field("completed", &DragToMoveLinkedObjects::completed)
      .Field("dragging", &DragToMoveLinkedObjects::dragging)
      .Field("prevFingerScreenPosition", &DragToMoveLinkedObjects::prevFingerScreenPosition)
      .Field("reverseGroup", &DragToMoveLinkedObjects::reverseGroup);
  // `mainCamera` is replaced whenever the component is enabled, and `startPos` is taken from the
  // sprite object in Start if there is one, so values set earlier do not last. The puff's duration
  // is a class constant and has no field.
  r.Register<DustEffect>("Games.Mechanics.DustEffect")
      .Base<Engine::Component>()
      .Field("speed", &DustEffect::speed)
      .Field("selectArea", &DustEffect::selectArea)
      .Field("renderer", &DustEffect::renderer)
      .Field("mainCamera", &DustEffect::mainCamera)
      .Field("selected", &DustEffect::selected)
      .Field("playEffect", &DustEffect::playEffect)
      .Field("startPos", &DustEffect::startPos)
      .Field("prevFingerScreenPosition", &DustEffect::prevFingerScreenPosition)
      .Field("dragging", &DustEffect::dragging);
}

}  // namespace Games::Mechanics
