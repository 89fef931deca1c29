/*
 * Controls at most one playback in the AudioModule through its id, where 0 means none. The module
 * drops a playback that has run out while the id stays set here, so the queries look it up each
 * time.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_module.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace Engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (auto* m = Detail::AudioModule::Find()) m->SetLoop(playback_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  // Playback ids start at 1, so with none started this changes nothing and the stored volume waits
  // for Play.
  if (auto* m = Detail::AudioModule::Find()) m->SetVolume(playback_, volume_);
}

void AudioSource::Play() {
  if (!clip_) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + GetSceneObject().Name() + "': cannot play while disabled or inactive");
    return;
  }
  // Without this, a restart would leave the old playback running with its id lost.
  Stop();
  playback_ = Detail::AudioModule::Instance().Start(clip_, volume_, loop_);
}

void AudioSource::Stop() {
  if (playback_ == 0) return;
  if (auto* m = Detail::AudioModule::Find()) m->Stop(playback_);
  playback_ = 0;
}

bool AudioSource::IsPlaying() const {
  auto* m = Detail::AudioModule::Find();
  return playback_ != 0 && m && m->Find(playback_);
}

float AudioSource::Time() const {
  auto* m = Detail::AudioModule::Find();
  const auto* p = (playback_ != 0 && m) ? m->Find(playback_) : nullptr;
  return p ? static_cast<float>(p->time) : 0.0f;
}

}  // namespace Engine
