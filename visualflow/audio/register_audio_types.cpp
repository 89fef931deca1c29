/*
 * Registers the two sound steps under VisualAction and the PlaySound component directly under
 * Component, since it is no step and has no run.
 */
#include "visualflow/audio/register_audio_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/audio/audio_actions.hpp"

namespace VisualFlow::Audio {

void RegisterAudioTypes(Engine::TypeRegistry& r) {
  r.Register<PlayAudio>("VisualFlow.Audio.PlayAudio")
      .Base<Actions::VisualAction>()
      .Field("audioClip", &PlayAudio::audioClip)
      .Field("audioSource", &PlayAudio::audioSource);
  r.Register<PlayAudioByService>("VisualFlow.Audio.PlayAudioByService")
      .Base<Actions::VisualAction>()
      .Field("nameMusic", &PlayAudioByService::nameMusic)
      .Field("Play", &PlayAudioByService::Play);
  // Both methods take no arguments and are registered by name, so template events can call them;
  // the sound they act on comes from nameSound.
  r.Register<PlaySound>("VisualFlow.Audio.PlaySound")
      .Base<Engine::Component>()
      .Field("nameSound", &PlaySound::nameSound)
      .Method("PlaySoundCorrect", &PlaySound::PlaySoundCorrect)
      .Method("StopSound", &PlaySound::StopSound);
}

}  // namespace VisualFlow::Audio
