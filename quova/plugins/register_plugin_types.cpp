/*
 * Registers the plugin types under fixed string names. The auto installer's entry also names its
 * base type and exposes its persistent flag as a field.
 */
#include "quova/plugins/register_plugin_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "quova/plugins/mono_plugin_installer.hpp"
#include "quova/plugins/plugin_auto_installer.hpp"

namespace Quova::Games::Plugins {

void RegisterPluginTypes(Engine::TypeRegistry& registry) {
  registry.Register<MonoPlugin>("Quova.Games.Plugins.MonoPlugin");
  registry.Register<MonoPluginInstaller>("Quova.Games.Plugins.MonoPluginInstaller");
  registry.Register<PluginAutoInstaller>("Quova.Games.Plugins.PluginAutoInstaller")
      .Base<MonoPluginInstaller>()
      .Field("persistent", &PluginAutoInstaller::persistent);
}

}  // namespace Quova::Games::Plugins
