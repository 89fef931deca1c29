#include "engine/runtime/register_engine_types.hpp"

#include "engine/assets/data_asset.hpp"
#include "engine/core/component.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/render/render_types.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch_types.hpp"
#include "engine/ui/ui_types.hpp"

namespace Engine {

void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Instance();
  // Bare bases are not made from data; only their registered derived types are.
  registry.Register<Component>("Engine.Component").NoFactory();
  registry.Register<DataAsset>("Engine.DataAsset").NoFactory();
  registry.Register<TextAsset>("Engine.TextAsset").NoFactory();
  registry.Register<Template>("Engine.Template").NoFactory();
  // Each area declares its own components beside its code; re-registering replaces entries in
  // place, so repeated calls leave the registry as it was.
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterTouchTypes();
  RegisterUITypes();
}

}  // namespace Engine
