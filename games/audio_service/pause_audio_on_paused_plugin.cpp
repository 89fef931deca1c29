/*
 * Ties the game's pause and resume messages to the volumes of the audio service. Install
 * subscribes one handler to each message and keeps both subscriptions in a bag, which Uninstall
 * disposes. Pausing saves no volumes, because resuming works them out from the player record, so
 * two pauses in a row lose nothing.
 */
#include "games/audio_service/pause_audio_on_paused_plugin.hpp"

#include "engine/core/log.hpp"
#include "games/game_data/game_data.hpp"

namespace Games::AudioService {

Engine::Task<> PauseAudioOnPausedPlugin::Install() {
  auto* subscriber = gameContext ? gameContext->EventSubscriber() : nullptr;
  if (!subscriber) {
    Engine::Log::Error(
        "[PauseAudioOnPausedPlugin] the game context has no message bus; pause and resume are not heard");
    co_return;
  }
  // Bound weakly: a plugin destroyed without being uninstalled is no longer called.
  auto self = Engine::RefTo(this);
  disposableBag->Add(
      subscriber->Subscribe<GamePaused>([self](const GamePaused& message, Engine::CancellationToken token) {
        auto plugin = self.Lock();
        // A plugin that is gone yields a completed task, so the publisher gets a task to await
        // either way.
        return plugin ? plugin->GamePausedHandler(message, token) : Engine::Task<>::CompletedTask();
      }));
  disposableBag->Add(
      subscriber->Subscribe<GameResumed>([self](const GameResumed& message, Engine::CancellationToken token) {
        auto plugin = self.Lock();
        return plugin ? plugin->GameResumedHandler(message, token) : Engine::Task<>::CompletedTask();
      }));
}

Engine::Task<> PauseAudioOnPausedPlugin::Uninstall() {
  disposableBag->Dispose();
  co_return;
}

// Listening spans Install to Uninstall, so Begin and End have no work.
Engine::Task<> PauseAudioOnPausedPlugin::Begin() { co_return; }
Engine::Task<> PauseAudioOnPausedPlugin::End() { co_return; }

Engine::Task<> PauseAudioOnPausedPlugin::GamePausedHandler(const GamePaused&, Engine::CancellationToken) {
  auto audio = gameContext ? gameContext->AudioService() : nullptr;
  if (audio) {
    audio->SetSoundVol(0.0f);
    audio->SetMusicVol(0.0f);
  }
  co_return;
}

Engine::Task<> PauseAudioOnPausedPlugin::GameResumedHandler(const GameResumed&, Engine::CancellationToken) {
  auto audio = gameContext ? gameContext->AudioService() : nullptr;
  // A non-null service also proves that gameContext is set, so the next line can use it without
  // another test.
  if (!audio) co_return;
  auto data = gameContext->GameData();
  // Without a record the buses stay muted rather than guessing the player's switches.
  if (!data) {
    Engine::Log::Error("[PauseAudioOnPausedPlugin] no player record on resume; the buses stay as they are");
    co_return;
  }
  // The switches are read at resume time, so a change made during the pause counts: Sound off and
  // Music on give 0 and 100.
  audio->SetSoundVol(data->Sound ? 100.0f : 0.0f);
  audio->SetMusicVol(data->Music ? 100.0f : 0.0f);
}

}  // namespace Games::AudioService
