#include "engine/registry/type_builder.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Actions {

void RegisterActionTypes(Engine::TypeRegistry& r) {
  r.Register<VisualAction>("VisualFlow.Actions.VisualAction")
      .Base<Engine::Component>()
      .Field("onEnter", &VisualAction::onEnter)
      .Field("onExit", &VisualAction::onExit);
}

}  // namespace VisualFlow::Actions
