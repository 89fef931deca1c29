/*
 * Enters the two legacy animation steps in the type registry with the fields that data may fill.
 */
#include "visualflow/legacy/register_legacy_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/legacy/legacy_animation_actions.hpp"

namespace VisualFlow::Legacy {

void RegisterLegacyTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  // Both steps have the same three fields, but share no base that holds them, so each entry lists
  // its own. A field added to one must be entered for that one separately.
  r.Register<PlayLegacyAnimation>("VisualFlow.Legacy.PlayLegacyAnimation")
      .Base<VisualAction>()
      .Field("legacyAnimation", &PlayLegacyAnimation::legacyAnimation)
      .Field("animName", &PlayLegacyAnimation::animName)
      .Field("loop", &PlayLegacyAnimation::loop);
  // The stopwatch is run-time state, not data.
  r.Register<WaitLegacyAnimation>("VisualFlow.Legacy.WaitLegacyAnimation")
      .Base<VisualAction>()
      .Field("legacyAnimation", &WaitLegacyAnimation::legacyAnimation)
      .Field("animName", &WaitLegacyAnimation::animName)
      .Field("loop", &WaitLegacyAnimation::loop);
}

}  // namespace VisualFlow::Legacy
