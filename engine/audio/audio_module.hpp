#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_manager.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/player.hpp"

namespace Engine::Detail {

// One sound playing: from an audio source, or a sound of the audio manager (then `sound` and
// `bus` name where it came from).
struct AudioPlayback {
  std::uint64_t id = 0;
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  std::string sound;
  std::string bus;
  double time = 0.0;
  std::int64_t startFrame = -1;  // the frame it started in, which it does not advance in
};

struct AudioBusState {
  std::string name;
  float volume = 100.0f;
};

struct SoundGroupState {
  SoundGroup group;
  std::size_t nextVariation = 0;
};

// The engine's audio state for one run: what plays, advanced on the engine clock in the late
// update, and published to the shared mixer whenever it changed.
class AudioModule final : public IEngineModule {
 public:
  AudioModule();
  static AudioModule& Instance() { return Player::Module<AudioModule>(); }
  // Null when nothing ever played in this run (and during the engine's tear-down, nothing new).
  static AudioModule* Find() { return Player::TryModule<AudioModule>(); }

  void Shutdown() override;

  std::uint64_t Start(std::shared_ptr<AudioClip> clip, float volume, bool loop, std::string sound = {},
                      std::string bus = {});
  void Stop(std::uint64_t id);
  AudioPlayback* Find(std::uint64_t id);
  void SetVolume(std::uint64_t id, float volume);
  void SetLoop(std::uint64_t id, bool loop);
  template <class Pred>
  void StopWhere(Pred pred) {
    std::erase_if(playbacks_, pred);
    dirty_ = true;
  }
  const std::vector<AudioPlayback>& Playbacks() const { return playbacks_; }
  void MarkDirty() { dirty_ = true; }

  // The audio manager's package state.
  std::vector<AudioBusState> buses;
  std::vector<SoundGroupState> groups;
  std::vector<AudioManagerCall> calls;
  AudioBusState* FindBus(const std::string& name);
  SoundGroupState* FindGroup(const std::string& name);

 private:
  void Advance(float dt);
  void Publish();

  std::vector<AudioPlayback> playbacks_;
  std::vector<AudioVoice> scratch_;
  std::uint64_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace Engine::Detail
