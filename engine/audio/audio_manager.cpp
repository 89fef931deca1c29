/*
 * Keeps named sounds and volume buses in the AudioModule and turns calls by name into playbacks
 * there. Play, stop and bus volume calls are recorded before the name is looked up, so calls with
 * unknown names appear in the record too. Changes to buses and playbacks only mark the module
 * dirty, and the mixer receives them at the next late update.
 */
#include "engine/audio/audio_manager.hpp"

#include <algorithm>

#include "engine/audio/audio_module.hpp"
#include "engine/core/log.hpp"

namespace Engine {

namespace {

using Detail::AudioModule;
using Op = AudioManagerCall::Operation;

// The record is for reading back in tests and headless runs; a long run keeps only the latest.
constexpr std::size_t kMaxCalls = 4096;

// Drops the older half at once when full: 4096 entries become 2048 plus the new one, so the vector
// is not shifted on each call of a long run.
void Record(AudioModule& m, Op operation, std::string_view name, float value = 0.0f) {
  if (m.calls.size() >= kMaxCalls) m.calls.erase(m.calls.begin(), m.calls.begin() + kMaxCalls / 2);
  m.calls.push_back({operation, std::string(name), value});
}

}  // namespace

void AudioManager::AddBus(const AudioBus& bus) {
  auto& m = AudioModule::Instance();
  if (auto* existing = m.FindBus(bus.name))
    existing->volume = bus.volume;
  else
    m.buses.push_back({bus.name, bus.volume});
  m.MarkDirty();
}

void AudioManager::AddSoundGroup(SoundGroup group) {
  auto& m = AudioModule::Instance();
  // Null clips go first, so PlaySound can start whichever variation it picks. A group left with no
  // clips is still stored, and playing it warns.
  std::erase(group.variations, nullptr);
  // Replacing a group also sends its rotation back to the first variation.
  if (auto* existing = m.FindGroup(group.name))
    *existing = {std::move(group), 0};
  else
    m.groups.push_back({std::move(group), 0});
}

bool AudioManager::PlaySound(std::string_view soundName) {
  auto& m = AudioModule::Instance();
  Record(m, Op::PlaySound, soundName);
  auto* state = m.FindGroup(std::string(soundName));
  if (!state) {
    Log::Warning("[AudioManager] PlaySound: no sound named '" + std::string(soundName) + "'");
    return false;
  }
  const auto& variations = state->group.variations;
  if (variations.empty()) {
    Log::Warning("[AudioManager] PlaySound: sound '" + std::string(soundName) + "' has no clip");
    return false;
  }
  const auto& clip = variations[state->nextVariation % variations.size()];
  // With three variations, successive plays take 0, 1, 2 and then 0 again.
  state->nextVariation = (state->nextVariation + 1) % variations.size();
  // Only the group's volume is passed. The bus goes by name and its volume is looked up at each
  // publish, so later bus changes reach this sound.
  m.Start(clip, state->group.volume, false, state->group.name, state->group.bus);
  return true;
}

void AudioManager::StopSound(std::string_view soundName) {
  auto& m = AudioModule::Instance();
  Record(m, Op::StopSound, soundName);
  // Playbacks of an AudioSource have an empty sound name; the first test keeps an empty soundName
  // from stopping them.
  m.StopWhere([&](const Detail::AudioPlayback& p) { return !p.sound.empty() && p.sound == soundName; });
}

void AudioManager::StopBus(std::string_view busName) {
  auto& m = AudioModule::Instance();
  Record(m, Op::StopBus, busName);
  // Audio sources have no bus either, so the sound test spares them when busName is empty.
  m.StopWhere([&](const Detail::AudioPlayback& p) { return !p.sound.empty() && p.bus == busName; });
}

void AudioManager::SetBusVolume(std::string_view busName, float volume) {
  auto& m = AudioModule::Instance();
  Record(m, Op::SetBusVolume, busName, volume);
  // The raw value is stored: after setting 150, GetBusVolume gives 150, while the gain is limited
  // to full volume at publish.
  if (auto* bus = m.FindBus(std::string(busName)))
    bus->volume = volume;
  else
    m.buses.push_back({std::string(busName), volume});
  m.MarkDirty();
}

float AudioManager::GetBusVolume(std::string_view busName) {
  if (auto* bus = AudioModule::Instance().FindBus(std::string(busName))) return bus->volume;
  Log::Warning("[AudioManager] GetBusVolume: no bus named '" + std::string(busName) + "'");
  return 0.0f;
}

std::vector<std::string> AudioManager::GetSoundGroupNames() {
  std::vector<std::string> names;
  for (const auto& g : AudioModule::Instance().groups) names.push_back(g.group.name);
  return names;
}

std::vector<std::string> AudioManager::GetBusNames() {
  std::vector<std::string> names;
  for (const auto& b : AudioModule::Instance().buses) names.push_back(b.name);
  return names;
}

bool AudioManager::IsSoundPlaying(std::string_view soundName) { return PlayingCount(soundName) > 0; }

int AudioManager::PlayingCount(std::string_view soundName) {
  const auto* m = AudioModule::Find();
  if (!m || soundName.empty()) return 0;
  return static_cast<int>(std::count_if(m->Playbacks().begin(), m->Playbacks().end(),
                                        [&](const Detail::AudioPlayback& p) { return p.sound == soundName; }));
}

const std::vector<AudioManagerCall>& AudioManager::Calls() { return AudioModule::Instance().calls; }
void AudioManager::ClearCalls() { AudioModule::Instance().calls.clear(); }

void SoundLibrary::Awake() {
  for (const auto& bus : buses) AudioManager::AddBus(bus);
  // The group is passed by value, so removing null clips leaves the component's own list as it
  // was.
  for (const auto& group : soundGroups) AudioManager::AddSoundGroup(group);
}

}  // namespace Engine
