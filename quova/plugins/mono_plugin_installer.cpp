#include "quova/plugins/mono_plugin_installer.hpp"

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace Quova::Games::Plugins {

namespace {
const char* PhaseName(int phase) {
  static const char* const names[] = {"Install", "Uninstall", "Begin", "End"};
  return names[phase];
}
}  // namespace

namespace {
// Goes by the objects' own active flags rather than their active-in-hierarchy state: while an
// ancestor's activation is still running our creation step, the children below it have not yet
// been marked active, yet they are about to be.
void CollectPlugins(const Engine::SceneObject& object, std::vector<Engine::Ref<IPlugin>>& out) {
  if (object.IsDestroyed() || !object.ActiveSelf()) return;
  auto own = object.GetComponents<IPlugin>();
  out.insert(out.end(), own.begin(), own.end());
  const Engine::Transform& transform = object.GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) CollectPlugins(transform.GetChild(i).GetSceneObject(), out);
}
}  // namespace

void MonoPluginInstaller::Awake() {
  std::vector<Engine::Ref<IPlugin>> found;
  CollectPlugins(GetSceneObject(), found);
  modules_ = std::move(found);
}

Engine::Task<> MonoPluginInstaller::Install() { return RunPhase(Phase::Install); }
Engine::Task<> MonoPluginInstaller::Uninstall() { return RunPhase(Phase::Uninstall); }
Engine::Task<> MonoPluginInstaller::Begin() { return RunPhase(Phase::Begin); }
Engine::Task<> MonoPluginInstaller::End() { return RunPhase(Phase::End); }

Engine::Task<> MonoPluginInstaller::RunPhase(Phase phase) {
  if (!modules_)
    return Engine::Task<>::FromException(Engine::NullReferenceException(
        std::string("MonoPluginInstaller.") + PhaseName(static_cast<int>(phase)) +
        ": the plugins have not been collected yet"));
  // Taken once: a later collection does not change a running phase.
  return Walk(phase, *modules_);
}

Engine::Task<> MonoPluginInstaller::Walk(Phase phase, std::vector<Engine::Ref<IPlugin>> modules) {
  // Hold every plugin's memory for the whole walk, so one destroyed while an earlier plugin is
  // still waiting is still called (as the phase promised) without touching freed memory.
  std::vector<std::shared_ptr<IPlugin>> plugins;
  plugins.reserve(modules.size());
  for (const auto& module : modules) {
    auto plugin = module.Lock();
    if (!plugin) {
      Engine::Log::Warning(std::string("[MonoPluginInstaller] ") + PhaseName(static_cast<int>(phase)) +
                           " : a plugin was destroyed before the phase began; skipped");
      continue;
    }
    plugins.push_back(std::move(plugin));
  }
  for (const auto& plugin : plugins) {
    switch (phase) {
      case Phase::Install: co_await plugin->Install(); break;
      case Phase::Uninstall: co_await plugin->Uninstall(); break;
      case Phase::Begin: co_await plugin->Begin(); break;
      case Phase::End: co_await plugin->End(); break;
    }
  }
}

}  // namespace Quova::Games::Plugins
