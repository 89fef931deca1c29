#include "games/plugins/game_plugin_installer.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/async.hpp"

namespace Games {

void GamePluginInstaller::Awake() {
  MonoPluginInstaller::Awake();
  if (persistent) Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef());
  StartWhenInitialized().Forget();
}

Engine::Task<> GamePluginInstaller::StartWhenInitialized() {
  // Held weakly: an installer destroyed while the context is still starting stops waiting and
  // installs nothing.
  auto self = Engine::RefTo(this);
  if (!gameContext) Engine::Log::Error("[GamePluginInstaller] no game context is set; the plugins wait until one is");
  while (true) {
    if (!self) co_return;
    if (gameContext && gameContext->IsInitialized()) break;
    co_await Engine::Async::NextFrame();
  }
  installing_ = true;
  co_await Install();
  if (!self) co_return;
  co_await Begin();
  started_ = true;
}

namespace {
// Keeps the installer's memory for both phases: it runs after the installer was destroyed.
Engine::Task<> EndThenUninstall(std::shared_ptr<GamePluginInstaller> installer) {
  co_await installer->End();
  co_await installer->Uninstall();
}
}  // namespace

void GamePluginInstaller::OnDestroy() {
  // Plugins never installed have no subscriptions to drop.
  if (persistent || !installing_) return;
  EndThenUninstall(std::shared_ptr<GamePluginInstaller>(shared_from_this(), this)).Forget();
}

}  // namespace Games
