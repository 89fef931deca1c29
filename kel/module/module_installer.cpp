#include "kel/module/module_installer.hpp"

#include "engine/core/scene_object.hpp"

namespace Kel::Module {

namespace {
// Walks by the objects' own switches rather than their active-in-hierarchy state: while an object
// is being switched on, its children are switched on only after its own components woke.
void CollectModules(const Engine::SceneObject& object, std::vector<Engine::Ref<IModule>>& out) {
  for (auto& module : object.GetComponents<IModule>()) out.push_back(module);
  const Engine::Transform& transform = object.GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) {
    const Engine::SceneObject& child = transform.GetChild(i).GetSceneObject();
    if (child.ActiveSelf()) CollectModules(child, out);
  }
}
}  // namespace

void MonoModuleInstaller::Awake() {
  modules_.clear();
  CollectModules(GetSceneObject(), modules_);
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
