/*
 * Enters Draw in the type registry with VisualAction as its base and three of its fields, each
 * under its own name string.
 */
#include "visualflow/drawing/register_drawing_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/drawing/draw.hpp"

namespace VisualFlow::Drawing {

void RegisterDrawingTypes(Engine::TypeRegistry& r) {
  r.Register<Draw>("VisualFlow.Drawing.Draw")
      .Base<Actions::VisualAction>()
      .Field("lineWidth", &Draw::lineWidth)
      .Field("checkBoxSize", &Draw::checkBoxSize)
      .Field("pointRoot", &Draw::pointRoot);
}

}  // namespace VisualFlow::Drawing
