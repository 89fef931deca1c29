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

void MonoPluginInstaller::Awake() {
  // Depth first over the objects switched on below this one (the engine marks a whole subtree
  // active before any creation callback runs, so the children count here already).
  modules_ = GetSceneObject().GetComponentsInChildren<IPlugin>(false);
}

Engine::Task<> MonoPluginInstaller::Install() { return RunPhase(Phase::Install); }
Engine::Task<> MonoPluginInstaller::Uninstall() { return RunPhase(Phase::Uninstall); }
Engine::Task<> MonoPluginInstaller::Begin() { return RunPhase(Phase::Begin); }
Engine::Task<> MonoPluginInstaller::End() { return RunPhase(Phase::End); }

Engine::Task<> MonoPluginInstaller::RunPhase(Phase phase) {
  if (!modules_)
    return Engine::Task<>::FromException(Engine::NullReferenceException(std::string("MonoPluginInstaller.") +
                                                                        PhaseName(static_cast<int>(phase)) +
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
      case Phase::Install:
        co_await plugin->Install();
        break;
      case Phase::Uninstall:
        co_await plugin->Uninstall();
        break;
      case Phase::Begin:
        co_await plugin->Begin();
        break;
      case Phase::End:
        co_await plugin->End();
        break;
    }
  }
}

}  // namespace Quova::Games::Plugins
