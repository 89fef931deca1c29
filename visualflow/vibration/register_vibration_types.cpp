/*
 * Describes the Vibrate step to the type registry under its type name, with its base and its one
 * field, milliseconds.
 */
#include "visualflow/vibration/register_vibration_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/vibration/vibrate.hpp"

namespace VisualFlow::Vibration {

void RegisterVibrationTypes(Engine::TypeRegistry& r) {
  r.Register<Vibrate>("VisualFlow.Vibration.Vibrate")
      .Base<Actions::VisualAction>()
      .Field("milliseconds", &Vibrate::milliseconds);
}

}  // namespace VisualFlow::Vibration
