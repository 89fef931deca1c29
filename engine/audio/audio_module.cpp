/*
 * Holds the playbacks of a run and advances them on unscaled time in a late-update hook, which
 * publishes to the shared mixer only when the dirty flag is set. Several changes before one hook
 * therefore cost one publish. The time kept here decides when a playback is removed, apart from
 * the mixer's own cursor, which moves as the device pulls frames.
 */
#include "engine/audio/audio_module.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/time.hpp"

namespace Engine::Detail {

namespace {

// Bus volumes are percentages (the game sets 100 or 0); anything else is clamped into them.
float BusGain(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 100.0f) / 100.0f : 0.0f; }

}  // namespace

AudioModule::AudioModule() {
  Player::AddHook(FrameStage::LateUpdate, [this] {
    Advance(Time::UnscaledDeltaTime());
    if (dirty_) Publish();
  });
}

void AudioModule::Shutdown() {
  playbacks_.clear();
  // Published directly rather than through the hook, because the shared mixer outlives this module
  // and would keep the old voices.
  AudioMixer::Shared().Publish({});
}

std::uint64_t AudioModule::Start(std::shared_ptr<AudioClip> clip, float volume, bool loop, std::string sound,
                                 std::string bus) {
  AudioPlayback playback;
  playback.id = nextId_++;
  playback.clip = std::move(clip);
  playback.volume = volume;
  playback.loop = loop;
  playback.sound = std::move(sound);
  playback.bus = std::move(bus);
  // A playback started inside a frame skips that frame's advance; -1 marks one started outside a
  // frame, which counts from the next advance.
  playback.startFrame = Player::IsInFrame() ? Time::FrameCount() : -1;
  playbacks_.push_back(std::move(playback));
  dirty_ = true;
  return playbacks_.back().id;
}

void AudioModule::Stop(std::uint64_t id) {
  StopWhere([id](const AudioPlayback& p) { return p.id == id; });
}

// The pointer is into the vector, so it must not be kept across a Start or a stop.
AudioPlayback* AudioModule::Find(std::uint64_t id) {
  for (auto& p : playbacks_)
    if (p.id == id) return &p;
  return nullptr;
}

void AudioModule::SetVolume(std::uint64_t id, float volume) {
  if (auto* p = Find(id)) {
    p->volume = volume;
    dirty_ = true;
  }
}

void AudioModule::SetLoop(std::uint64_t id, bool loop) {
  if (auto* p = Find(id)) {
    p->loop = loop;
    dirty_ = true;
  }
}

AudioBusState* AudioModule::FindBus(const std::string& name) {
  for (auto& b : buses)
    if (b.name == name) return &b;
  return nullptr;
}

SoundGroupState* AudioModule::FindGroup(const std::string& name) {
  for (auto& g : groups)
    if (g.group.name == name) return &g;
  return nullptr;
}

void AudioModule::Advance(float dt) {
  const std::int64_t frame = Time::FrameCount();
  const auto before = playbacks_.size();
  std::erase_if(playbacks_, [&](AudioPlayback& p) {
    if (p.startFrame == frame) return false;
    const double length = p.clip->Length();
    p.time += static_cast<double>(dt);
    if (p.time < length) return false;
    // A clip of zero length ends even when looping, since fmod by zero would turn its time into
    // NaN.
    if (!p.loop || length <= 0.0) return true;
    p.time = std::fmod(p.time, length);
    return false;
  });
  if (playbacks_.size() != before) dirty_ = true;
}

void AudioModule::Publish() {
  dirty_ = false;
  scratch_.clear();
  scratch_.reserve(playbacks_.size());
  for (const auto& p : playbacks_) {
    float gain = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
    // With no bus, or an unknown one, the playback's own gain stands. A volume of 0.5 on a bus at
    // 50 gives 0.25.
    if (!p.bus.empty())
      if (const auto* bus = FindBus(p.bus)) gain *= BusGain(bus->volume);
    scratch_.push_back({p.id, p.clip->Data(), p.clip->Channels(), p.clip->Frequency(), gain, p.loop});
  }
  AudioMixer::Shared().Publish(std::move(scratch_));
  scratch_ = {};
}

}  // namespace Engine::Detail
