/*
 * Tells the type registry about the area base, its two shapes and the two steps that act on areas,
 * giving the name, base type and template fields of each. The shapes name BaseArea as their base,
 * so movePosAfterSnap is listed once there rather than in each shape. The base of both steps,
 * VisualAction, gets its entry in RegisterActionTypes.
 */
#include "visualflow/areas/register_area_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/areas/area_actions.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/areas/polygon_area.hpp"

namespace VisualFlow::Areas {

void RegisterAreaTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  r.Register<BaseArea>("VisualFlow.Areas.BaseArea")
      .Base<Engine::Component>()
      .Field("movePosAfterSnap", &BaseArea::movePosAfterSnap);
  // MoveBoxArea is registered by name as a method so that template events can call it.
  r.Register<BoxArea>("VisualFlow.Areas.BoxArea")
      .Base<BaseArea>()
      .Field("size", &BoxArea::size)
      .Field("boxCollider", &BoxArea::boxCollider)
      .Field("trans", &BoxArea::trans)
      .Field("targetPos", &BoxArea::targetPos)
      .Method("MoveBoxArea", &BoxArea::MoveBoxArea);
  r.Register<PolygonArea>("VisualFlow.Areas.PolygonArea")
      .Base<BaseArea>()
      .Field("polygonCollider", &PolygonArea::polygonCollider);
  r.Register<CheckCorrectArea>("VisualFlow.Areas.CheckCorrectArea")
      .Base<VisualAction>()
      .Field("correctArea", &CheckCorrectArea::correctArea)
      .Field("completedAction", &CheckCorrectArea::completedAction)
      .Field("executedAction", &CheckCorrectArea::executedAction);
  r.Register<SetActiveArea>("VisualFlow.Areas.SetActiveArea")
      .Base<VisualAction>()
      .Field("dropTarget", &SetActiveArea::dropTarget)
      .Field("active", &SetActiveArea::active);
}

}  // namespace VisualFlow::Areas
