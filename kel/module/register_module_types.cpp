/*
 * Registers the two installer components, the base first without a factory, then the self-starting
 * one, which names it as its base.
 */
#include "kel/module/register_module_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/module/module_installer.hpp"

namespace Kel::Module {

void RegisterModuleTypes(Engine::TypeRegistry& registry) {
  registry.Register<MonoModuleInstaller>("Module.MonoModuleInstaller").NoFactory();
  registry.Register<AutoModuleInstaller>("Module.AutoModuleInstaller").Base<MonoModuleInstaller>();
}

}  // namespace Kel::Module
