#pragma once
#include <memory>

#include "engine/tasks/task.hpp"
#include "games/messages/game_messages.hpp"
#include "games/plugins/game_context_view.hpp"
#include "quova/plugins/i_plugin.hpp"
#include "quova/systemext/disposable_bag.hpp"

namespace Games::AudioService {

// Mutes both audio buses while the application is paused and, on resume, sets them back from
// the player record's sound and music switches (100 or 0), so a resume never turns on a bus the
// player switched off.
class PauseAudioOnPausedPlugin : public Quova::Games::Plugins::MonoPlugin {
 public:
  // Set in the template.
  Engine::Ref<IGameContextView> gameContext;

  Engine::Task<> Install() override;
  Engine::Task<> Uninstall() override;
  Engine::Task<> Begin() override;
  Engine::Task<> End() override;

 private:
  Engine::Task<> GamePausedHandler(const GamePaused& message, Engine::CancellationToken token);
  Engine::Task<> GameResumedHandler(const GameResumed& message, Engine::CancellationToken token);

  std::shared_ptr<Quova::Games::DisposableBag> disposableBag = std::make_shared<Quova::Games::DisposableBag>();
};

}  // namespace Games::AudioService
