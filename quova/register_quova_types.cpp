/*
 * Runs the framework's registration before passing the shared registry on to the plugin types'
 * registration.
 */
#include "quova/register_quova_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "kel/register_framework_types.hpp"
#include "quova/plugins/register_plugin_types.hpp"

namespace Quova {

void RegisterQuovaTypes() {
  Kel::RegisterFrameworkTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  Games::Plugins::RegisterPluginTypes(registry);
}

}  // namespace Quova
