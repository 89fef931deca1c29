/*
 * Registers the abstract step base with its two events and the step that switches a list of scene
 * objects; the derived type names its base through Base and adds just its own fields.
 */
#include "engine/registry/type_builder.hpp"
#include "visualflow/actions/set_active_multiple.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Actions {

void RegisterActionTypes(Engine::TypeRegistry& r) {
  r.Register<VisualAction>("VisualFlow.Actions.VisualAction")
      .Base<Engine::Component>()
      .Field("onEnter", &VisualAction::onEnter)
      .Field("onExit", &VisualAction::onExit);
  r.Register<SetActiveMultipleSceneObjects>("VisualFlow.Actions.SetActiveMultipleSceneObjects")
      .Base<VisualAction>()
      .Field("gos", &SetActiveMultipleSceneObjects::gos)
      .Field("active", &SetActiveMultipleSceneObjects::active);
}

}  // namespace VisualFlow::Actions
