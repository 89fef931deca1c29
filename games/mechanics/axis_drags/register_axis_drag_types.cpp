/*
 * Describes five drag actions and two direction enums to the type registry, tying text names to
 * C++ types, member pointers and enum values. Each action is registered with VisualAction as its
 * base, and each enum directly before the action that uses it. Settings and run state are
 * registered alike, so a registered field is not necessarily one whose value lasts: several are
 * overwritten when the action initialises or enters.
 */
#include "games/mechanics/axis_drags/register_axis_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/axis_drags/multi_direction_drag.hpp"
#include "games/mechanics/axis_drags/path_drag.hpp"
#include "games/mechanics/axis_drags/plug_drag.hpp"
#include "games/mechanics/axis_drags/push_drag.hpp"

namespace Games::Mechanics {

// The strings stand apart from the C++ names: the classes live in the AxisDrags namespace, but
// their registered names leave it out. Renaming a member changes only the pointer, and its string
// stays until edited too. A new member stays unknown to the registry until it gets its own Field
// entry.
void RegisterAxisDragTypes(Engine::TypeRegistry& r) {
  using namespace AxisDrags;
  using VisualFlow::Actions::VisualAction;
  // `tempSpeed` is overwritten from `speed` on initialising, so `speed` is the one to set. The
  // step size, resistance, movement threshold and impulse are compile-time constants and have no
  // entry here.
  r.Register<DragToPush>("Games.Mechanics.DragToPush")
      .Base<VisualAction>()
      .Field("selectable", &DragToPush::selectable)
      .Field("dragTarget", &DragToPush::dragTarget)
      .Field("pushBackObjRb", &DragToPush::pushBackObjRb)
      .Field("pushBackObj", &DragToPush::pushBackObj)
      .Field("maxPushUp", &DragToPush::maxPushUp)
      .Field("maxYPosition", &DragToPush::maxYPosition)
      .Field("winYPosition", &DragToPush::winYPosition)
      .Field("speed", &DragToPush::speed)
      .Field("touchYPosition", &DragToPush::touchYPosition)
      .Field("prevScreenPosition", &DragToPush::prevScreenPosition)
      .Field("completed", &DragToPush::completed)
      .Field("dragging", &DragToPush::dragging)
      .Field("tempSpeed", &DragToPush::tempSpeed)
      .Field("pushSFX", &DragToPush::pushSFX)
      .Field("completePushSFX", &DragToPush::completePushSFX);

  // `orientation` decides which pair of limits is read: the X pair when Horizontal, the Y pair
  // otherwise, and the other pair is then ignored. The three points go to the Bezier in the order
  // point1, point2, point3, so swapping them changes the path. `complete` is set to false on
  // initialising, while `progress` keeps its value until the first finger update.
  r.Register<DragToMoveObjectInPath>("Games.Mechanics.DragToMoveObjectInPath")
      .Base<VisualAction>()
      .Field("dragTransform", &DragToMoveObjectInPath::dragTransform)
      .Field("selectable", &DragToMoveObjectInPath::selectable)
      .Field("dragTranslate", &DragToMoveObjectInPath::dragTranslate)
      .Field("targetProgress", &DragToMoveObjectInPath::targetProgress)
      .Field("moveObject", &DragToMoveObjectInPath::moveObject)
      .Field("moveObjectTargetRotation", &DragToMoveObjectInPath::moveObjectTargetRotation)
      .Field("orientation", &DragToMoveObjectInPath::orientation)
      .Field("limitXRight", &DragToMoveObjectInPath::limitXRight)
      .Field("limitXLeft", &DragToMoveObjectInPath::limitXLeft)
      .Field("limitYUpper", &DragToMoveObjectInPath::limitYUpper)
      .Field("limitYLower", &DragToMoveObjectInPath::limitYLower)
      .Field("point1", &DragToMoveObjectInPath::point1)
      .Field("point2", &DragToMoveObjectInPath::point2)
      .Field("point3", &DragToMoveObjectInPath::point3)
      .Field("complete", &DragToMoveObjectInPath::complete)
      .Field("progress", &DragToMoveObjectInPath::progress);

  // Links each name to its enumerator; the numbers 0 to 3 are fixed in the enum itself. A further
  // direction needs an entry here as well as in the enum, or its name stays unknown to the
  // registry.
  r.RegisterEnum<WinDirection>("Games.Mechanics.WinDirection", {{"Up", WinDirection::Up},
                                                                {"Down", WinDirection::Down},
                                                                {"Left", WinDirection::Left},
                                                                {"Right", WinDirection::Right}});
  // OnEnter resets `selected`, `completed`, `dragging`, `won`, `movable` and the three `can...`
  // flags, so values given to them beforehand do not reach a run. The `worldPos...` fields and
  // `delta` take effect through Limits(). `tweenDuration` sets both the length of the snap and the
  // wait after it, so one change keeps the two in step. The private blink handle is left out
  // because it only has meaning while a routine runs.
  r.Register<DragToPlug>("Games.Mechanics.DragToPlug")
      .Base<VisualAction>()
      .Field("battery", &DragToPlug::battery)
      .Field("batteryLow", &DragToPlug::batteryLow)
      .Field("selectArea", &DragToPlug::selectArea)
      .Field("dragObject", &DragToPlug::dragObject)
      .Field("winDirection", &DragToPlug::winDirection)
      .Field("winPosition", &DragToPlug::winPosition)
      .Field("shakeAnim", &DragToPlug::shakeAnim)
      .Field("delta", &DragToPlug::delta)
      .Field("worldPosYLimitUpper", &DragToPlug::worldPosYLimitUpper)
      .Field("worldPosYLimitLower", &DragToPlug::worldPosYLimitLower)
      .Field("worldPosXLimitRight", &DragToPlug::worldPosXLimitRight)
      .Field("worldPosXLimitLeft", &DragToPlug::worldPosXLimitLeft)
      .Field("worldPosYWinUp", &DragToPlug::worldPosYWinUp)
      .Field("worldPosXWinUp", &DragToPlug::worldPosXWinUp)
      .Field("worldPosYWinDown", &DragToPlug::worldPosYWinDown)
      .Field("worldPosXWinDown", &DragToPlug::worldPosXWinDown)
      .Field("dragSound", &DragToPlug::dragSound)
      .Field("snapSound", &DragToPlug::snapSound)
      .Field("completeSound", &DragToPlug::completeSound)
      .Field("chargeDuration", &DragToPlug::chargeDuration)
      .Field("prevFingerScreenPosition", &DragToPlug::prevFingerScreenPosition)
      .Field("canMoveUp", &DragToPlug::canMoveUp)
      .Field("canMoveDown", &DragToPlug::canMoveDown)
      .Field("canSideMove", &DragToPlug::canSideMove)
      .Field("moved", &DragToPlug::moved)
      .Field("startSnap", &DragToPlug::startSnap)
      .Field("completed", &DragToPlug::completed)
      .Field("dragging", &DragToPlug::dragging)
      .Field("selected", &DragToPlug::selected)
      .Field("tweenDuration", &DragToPlug::tweenDuration)
      .Field("batteryFill", &DragToPlug::batteryFill)
      .Field("movable", &DragToPlug::movable)
      .Field("won", &DragToPlug::won);

  // A separate type from WinDirection despite the same four names, so the two need their own
  // registrations and their values are not interchangeable.
  r.RegisterEnum<DragDirection>("Games.Mechanics.DragDirection", {{"Up", DragDirection::Up},
                                                                  {"Down", DragDirection::Down},
                                                                  {"Left", DragDirection::Left},
                                                                  {"Right", DragDirection::Right}});
  // `dragDirections` is a vector of the enum registered just above, so one action can accept
  // several directions. The arrival distance `kArrived` is a compile-time constant and is not
  // registered.
  r.Register<MultipleDirectionDrag>("Games.Mechanics.MultipleDirectionDrag")
      .Base<VisualAction>()
      .Field("selectable", &MultipleDirectionDrag::selectable)
      .Field("moveObject", &MultipleDirectionDrag::moveObject)
      .Field("target", &MultipleDirectionDrag::target)
      .Field("dragDirections", &MultipleDirectionDrag::dragDirections)
      .Field("speed", &MultipleDirectionDrag::speed)
      .Field("dragSound", &MultipleDirectionDrag::dragSound)
      .Field("completed", &MultipleDirectionDrag::completed)
      .Field("previousFingerPosition", &MultipleDirectionDrag::previousFingerPosition)
      .Field("currentFingerPosition", &MultipleDirectionDrag::currentFingerPosition);
  // `trasformTarget` is registered with the member's own spelling, and a lookup by name has to use
  // exactly that. `holdTarget` is the setting in seconds and `holdTime` the running count, two
  // names that are easily confused. `interactor` and `interactTarget` are both areas, while the
  // object moved and its destination are transforms.
  r.Register<HoldToMoveTarget>("Games.Mechanics.HoldToMoveTarget")
      .Base<VisualAction>()
      .Field("interactor", &HoldToMoveTarget::interactor)
      .Field("interactTarget", &HoldToMoveTarget::interactTarget)
      .Field("holdTarget", &HoldToMoveTarget::holdTarget)
      .Field("trasformTarget", &HoldToMoveTarget::trasformTarget)
      .Field("moveTarget", &HoldToMoveTarget::moveTarget)
      .Field("pickSound", &HoldToMoveTarget::pickSound)
      .Field("completeSound", &HoldToMoveTarget::completeSound)
      .Field("holdTime", &HoldToMoveTarget::holdTime)
      .Field("completed", &HoldToMoveTarget::completed);
}

}  // namespace Games::Mechanics
