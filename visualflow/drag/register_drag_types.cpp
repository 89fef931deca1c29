#include "visualflow/drag/register_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/drag/base_drag.hpp"

namespace VisualFlow::Drag {

void RegisterDragTypes(Engine::TypeRegistry& r) {
  r.Register<Draggable>("VisualFlow.Drag.Draggable")
      .Base<Engine::DragTranslate>()
      .Field("LockX", &Draggable::LockX)
      .Field("LockY", &Draggable::LockY);
  r.Register<BaseHeaderGraphic>("VisualFlow.Drag.BaseHeaderGraphic")
      .Base<Engine::Component>()
      .Field("customPivot", &BaseHeaderGraphic::customPivot);
  r.Register<MeshHeader>("VisualFlow.Drag.MeshHeader")
      .Base<BaseHeaderGraphic>()
      .Field("meshRenderer", &MeshHeader::meshRenderer);
  r.Register<SpriteHeader>("VisualFlow.Drag.SpriteHeader")
      .Base<BaseHeaderGraphic>()
      .Field("spriteRenderer", &SpriteHeader::spriteRenderer);
  r.Register<BaseDrag>("VisualFlow.Drag.BaseDrag")
      .Base<Actions::VisualAction>()
      .Field("targetTransform", &BaseDrag::targetTransform)
      .Field("selectable", &BaseDrag::selectable)
      .Field("draggable", &BaseDrag::draggable)
      .Field("headerGraphic", &BaseDrag::headerGraphic)
      .Field("onStartDrag", &BaseDrag::onStartDrag)
      .Field("onEndDrag", &BaseDrag::onEndDrag)
      .Field("startDragAction", &BaseDrag::startDragAction)
      .Field("endDragAction", &BaseDrag::endDragAction)
      .Field("dragFailed", &BaseDrag::dragFailed)
      .Field("dragSucceed", &BaseDrag::dragSucceed)
      .Field("checkFx", &BaseDrag::checkFx)
      .Field("dragTargetLayerMask", &BaseDrag::dragTargetLayerMask)
      .Field("dragFxTrans", &BaseDrag::dragFxTrans);
}

}  // namespace VisualFlow::Drag
