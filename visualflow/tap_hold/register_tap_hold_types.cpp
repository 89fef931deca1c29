/*
 * Describes the hold base to the type registry; the class is abstract, so only its subclasses can
 * be created.
 */
#include "visualflow/tap_hold/register_tap_hold_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/tap_hold/base_tap_hold.hpp"

namespace VisualFlow::TapHold {

void RegisterTapHoldTypes(Engine::TypeRegistry& r) {
  // The public members complete, currentCamera and inside are left out: the step sets them itself
  // while it runs.
  r.Register<BaseTapHold>("VisualFlow.TapHold.BaseTapHold")
      .Base<Actions::VisualAction>()
      .Field("targetArea", &BaseTapHold::targetArea)
      .Field("selectable", &BaseTapHold::selectable)
      .Field("offset", &BaseTapHold::offset)
      .Field("onStartHold", &BaseTapHold::onStartHold)
      .Field("onHold", &BaseTapHold::onHold)
      .Field("dragFxTrans", &BaseTapHold::dragFxTrans);
}

}  // namespace VisualFlow::TapHold
