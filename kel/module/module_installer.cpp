#include "kel/module/module_installer.hpp"

#include "engine/core/scene_object.hpp"

namespace Kel::Module {

void MonoModuleInstaller::Awake() {
  // Depth first over the objects switched on below this one, in child order.
  modules_ = GetSceneObject().GetComponentsInChildren<IModule>(false);
}

Engine::Task<> MonoModuleInstaller::Install() {
  // The walk works on a copy: a module may change the installer while it runs.
  std::vector<Engine::Ref<IModule>> modules = modules_;
  for (const Engine::Ref<IModule>& module : modules) co_await module->Install();
  isInstallingCompleted_ = true;
}

Engine::Task<> MonoModuleInstaller::Uninstall() {
  std::vector<Engine::Ref<IModule>> modules = modules_;
  for (const Engine::Ref<IModule>& module : modules) co_await module->Uninstall();
}

void AutoModuleInstaller::Awake() {
  MonoModuleInstaller::Awake();
  Install().Forget();
}

}  // namespace Kel::Module
