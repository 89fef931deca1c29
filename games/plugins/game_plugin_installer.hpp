#pragma once
#include "engine/core/component.hpp"
#include "engine/tasks/task.hpp"
#include "games/plugins/game_context_view.hpp"
#include "quova/plugins/mono_plugin_installer.hpp"

namespace Games {

// The installer the game's plugins sit under: it holds them back until the game context has
// finished start-up, then installs every plugin and then begins every plugin, one at a time in
// hierarchy order. A failing plugin step ends the sequence there and reaches the log as an
// unobserved task error. When destroyed, a non-persistent installer ends and then uninstalls its
// plugins (only when they were installed); a persistent one survives scene loads and never does.
class GamePluginInstaller : public Quova::Games::Plugins::MonoPluginInstaller {
 public:
  // Set in the template.
  Engine::Ref<IGameContextView> gameContext;
  bool persistent = false;

  // True once every plugin has been installed and begun.
  bool HasStarted() const { return started_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Task<> StartWhenInitialized();

  bool installing_ = false;
  bool started_ = false;
};

// An empty marker component; nothing reads it.
class FastGame : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games
