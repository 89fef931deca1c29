/*
 * Describes the rotating drag to the type registry, settings and running state alike, so both can
 * be reached by name.
 */
#include "games/mechanics/rotate_drags/register_rotate_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/rotate_drags/drag_rotate.hpp"

namespace Games::Mechanics {

void RegisterRotateDragTypes(Engine::TypeRegistry& r) {
  using RotateDrags::DragRotate;
  // The registered name leaves out the RotateDrags namespace. Template values for `completed`,
  // `dragging`, `selected` and `playEffect` do not last, since OnEnter clears them; `mainCamera`
  // is likewise replaced in OnInitializing.
  r.Register<DragRotate>("Games.Mechanics.DragRotate")
      .Base<VisualFlow::Actions::VisualAction>()
      .Field("selectArea", &DragRotate::selectArea)
      .Field("rotatedTransform", &DragRotate::rotatedTransform)
      .Field("rotateSpeed", &DragRotate::rotateSpeed)
      .Field("winAngle", &DragRotate::winAngle)
      .Field("startAngle", &DragRotate::startAngle)
      .Field("delta", &DragRotate::delta)
      .Field("dragSound", &DragRotate::dragSound)
      .Field("mainCamera", &DragRotate::mainCamera)
      .Field("pivotScreenPosition", &DragRotate::pivotScreenPosition)
      .Field("completed", &DragRotate::completed)
      .Field("dragging", &DragRotate::dragging)
      .Field("selected", &DragRotate::selected)
      .Field("playEffect", &DragRotate::playEffect)
      .Field("prevFingerScreenPosition", &DragRotate::prevFingerScreenPosition);
}

}  // namespace Games::Mechanics
