/*
 * Ties the base installer's phases to the component's lifetime, collecting plugins first because
 * Install fails until that is done.
 */
#include "quova/plugins/plugin_auto_installer.hpp"

#include "engine/core/scene_object.hpp"

namespace Quova::Games::Plugins {

void PluginAutoInstaller::Awake() {
  MonoPluginInstaller::Awake();
  if (persistent) Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef());
  Install().Forget();
}

void PluginAutoInstaller::OnDestroy() {
  if (persistent) return;
  Uninstall().Forget();
}

}  // namespace Quova::Games::Plugins
