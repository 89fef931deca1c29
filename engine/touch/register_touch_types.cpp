/*
 * Makes the touch components known to the type registry under their public names, with the fields
 * and calls they expose.
 */
#include "engine/touch/register_touch_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "engine/touch/drag_translate.hpp"
#include "engine/touch/touch_selectable.hpp"

namespace Engine {

void RegisterTouchTypes(TypeRegistry& r) {
  // Select takes a finger pointer, so a lambda exposes it without arguments and passes null, which
  // makes it a selection by code.
  r.Register<TouchSelectable>("Engine.TouchSelectable")
      .Base<Component>()
      .Field("deselectOnUp", &TouchSelectable::deselectOnUp)
      .Function("Select", [](TouchSelectable& s) { s.Select(nullptr); })
      .Method("Deselect", &TouchSelectable::Deselect)
      .Method("SetSelected", &TouchSelectable::SetSelected);
  r.Register<TouchSelectableByFinger>("Engine.TouchSelectableByFinger").Base<TouchSelectable>();
  // Translate is left unregistered; only the settings it reads are exposed.
  r.Register<DragTranslate>("Engine.DragTranslate")
      .Base<Component>()
      .Field("lockX", &DragTranslate::lockX)
      .Field("lockY", &DragTranslate::lockY)
      .Field("requireSelection", &DragTranslate::requireSelection)
      .Field("ignoreStartedOverGui", &DragTranslate::ignoreStartedOverGui)
      .Field("sensitivity", &DragTranslate::sensitivity)
      .Field("camera", &DragTranslate::camera);
}

}  // namespace Engine
