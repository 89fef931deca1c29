/*
 * Registers the plugin installer, the marker component and the audio pause plugin by name, with
 * their bases and the fields that can be set from outside, such as the `gameContext` reference
 * that the installer waits on.
 */
#include "games/plugins/register_game_plugin_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/audio_service/pause_audio_on_paused_plugin.hpp"
#include "games/plugins/game_plugin_installer.hpp"

namespace Games {

void RegisterGamePluginTypes(Engine::TypeRegistry& registry) {
  registry.Register<GamePluginInstaller>("Games.GamePluginInstaller")
      .Base<Quova::Games::Plugins::MonoPluginInstaller>()
      .Field("gameContext", &GamePluginInstaller::gameContext)
      .Field("persistent", &GamePluginInstaller::persistent);
  registry.Register<FastGame>("Games.FastGame");
  // The registered name follows the nested AudioService namespace, unlike the two above.
  registry.Register<AudioService::PauseAudioOnPausedPlugin>("Games.AudioService.PauseAudioOnPausedPlugin")
      .Base<Quova::Games::Plugins::MonoPlugin>()
      .Field("gameContext", &AudioService::PauseAudioOnPausedPlugin::gameContext);
}

}  // namespace Games
