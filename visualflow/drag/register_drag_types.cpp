/*
 * Describes the drag steps, the drag movement and the header graphics to the type registry, tying
 * each string name to a C++ type, field or method. Among the types listed here, a base is
 * registered ahead of the types that name it. Values that the code works out while running are
 * mostly left out, so renaming a member in C++ leaves the string name as it was unless that is
 * changed too.
 */
#include "visualflow/drag/register_drag_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/drag/base_drag.hpp"
#include "visualflow/drag/drag_actions.hpp"
#include "visualflow/drag/drag_to_world.hpp"

namespace VisualFlow::Drag {

void RegisterDragTypes(Engine::TypeRegistry& r) {
  r.RegisterEnum<Orientation>("VisualFlow.Orientation",
                              {{"Vertical", Orientation::Vertical}, {"Horizontal", Orientation::Horizontal}});
  // startingPos is not listed because Awake overwrites it with the object's position.
  r.Register<Draggable>("VisualFlow.Drag.Draggable")
      .Base<Engine::DragTranslate>()
      .Field("LockX", &Draggable::LockX)
      .Field("LockY", &Draggable::LockY);
  // This type is abstract, so it serves here as the base of the two headers and holds the field
  // they share. trans is left out because Awake chooses it from customPivot or the header's own
  // transform.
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
  // The string \"Path\" is capitalised while the member is path, since Path is already the name of
  // the getter.
  r.Register<DragIn>("VisualFlow.Drag.DragIn")
      .Base<BaseDrag>()
      .Field("targetArea", &DragIn::targetArea)
      .Field("canSnap", &DragIn::canSnap)
      .Field("nameMusic", &DragIn::nameMusic)
      .Field("startMusic", &DragIn::startMusic)
      .Field("endMusic", &DragIn::endMusic)
      .Field("tweenDuration", &DragIn::tweenDuration)
      .Field("offSet", &DragIn::offSet)
      .Field("Path", &DragIn::path);
  // Unlike DragIn, this step does not list its path: OnInitializing builds it from the item's
  // start and the area's centre and would overwrite a value set before.
  r.Register<DragLockAxis>("VisualFlow.Drag.DragLockAxis")
      .Base<BaseDrag>()
      .Field("targetArea", &DragLockAxis::targetArea)
      .Field("orientation", &DragLockAxis::orientation)
      .Field("checkTargetOnFingerUp", &DragLockAxis::checkTargetOnFingerUp);
  // outside is left out, as OnDragUpdate works it out during the drag.
  r.Register<DragOut>("VisualFlow.Drag.DragOut")
      .Base<BaseDrag>()
      .Field("escapeArea", &DragOut::escapeArea)
      .Field("snapMusic", &DragOut::snapMusic)
      .Field("startMusic", &DragOut::startMusic)
      .Field("endMusic", &DragOut::endMusic);
  // The base is VisualAction and not BaseDrag, so targetTransform, selectable, headerGraphic and
  // the two drag actions are listed again for this type. SetCompleted is registered as a method,
  // which lets a binding end the step's wait through complete without a drag.
  r.Register<DragToWorld>("VisualFlow.Drag.DragToWorld")
      .Base<Actions::VisualAction>()
      .Field("targetTransform", &DragToWorld::targetTransform)
      .Field("selectable", &DragToWorld::selectable)
      .Field("headerGraphic", &DragToWorld::headerGraphic)
      .Field("targetArea", &DragToWorld::targetArea)
      .Field("startDragAction", &DragToWorld::startDragAction)
      .Field("endDragAction", &DragToWorld::endDragAction)
      .Field("startDrag", &DragToWorld::startDrag)
      .Field("completedEvent", &DragToWorld::completedEvent)
      .Field("endDrag", &DragToWorld::endDrag)
      .Field("completeDrag", &DragToWorld::completeDrag)
      .Method("SetCompleted", &DragToWorld::SetCompleted);
}

}  // namespace VisualFlow::Drag
