/*
 * Connects audio to the asset loaders and the type registry, so .wav files load as clips and the
 * audio types can be set up from data by name.
 */
#include "engine/audio/register_audio_types.hpp"

#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/wav_reader.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

namespace {

std::shared_ptr<Asset> LoadWav(const Assets::LoadRequest& request, std::string& error) {
  // One set of limits bounds both the file read and the decoding.
  const WavLimits limits;
  std::vector<std::uint8_t> bytes;
  if (!Assets::ReadFile(request, bytes, error, limits.maxFileBytes)) return nullptr;
  return DecodeWav(bytes, request.relativePath, error, limits);
}

}  // namespace

void RegisterAudioTypes(TypeRegistry& r) {
  Assets::RegisterLoader<AudioClip>({".wav"}, LoadWav);
  r.Register<AudioClip>("Engine.AudioClip").NoFactory();
  // The properties go through the setters, so a volume of 2 set by name is clamped to 1, and a new
  // clip stops what plays.
  r.Register<AudioSource>("Engine.AudioSource")
      .Base<Component>()
      .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
      .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  r.Register<AudioBus>("Engine.AudioBus").Field("name", &AudioBus::name).Field("volume", &AudioBus::volume);
  r.Register<SoundGroup>("Engine.SoundGroup")
      .Field("name", &SoundGroup::name)
      .Field("bus", &SoundGroup::bus)
      .Field("volume", &SoundGroup::volume)
      .Field("variations", &SoundGroup::variations);
  // These are plain fields: filling them changes nothing in the audio manager until Awake adds
  // their contents.
  r.Register<SoundLibrary>("Engine.SoundLibrary")
      .Base<Component>()
      .Field("buses", &SoundLibrary::buses)
      .Field("soundGroups", &SoundLibrary::soundGroups);
}

}  // namespace Engine
