/*
 * Forwards volume and playback calls to the engine's static audio manager. The constructor first
 * makes sure both buses exist, so the volume calls that follow have a bus to act on.
 */
#include "games/audio_service/bus_audio_service.hpp"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_manager.hpp"

namespace Games::AudioService {

namespace {

void EnsureBus(const char* name) {
  const auto names = Engine::AudioManager::GetBusNames();
  // Only a missing bus is added. One that exists keeps its volume, so building a second service
  // while sound is at 0 does not turn it back up to 100.
  if (std::find(names.begin(), names.end(), name) == names.end()) Engine::AudioManager::AddBus({name, 100.0f});
}

}  // namespace

BusAudioService::BusAudioService() {
  EnsureBus(kSoundBus);
  EnsureBus(kMusicBus);
}

float BusAudioService::SoundVol() const { return Engine::AudioManager::GetBusVolume(kSoundBus); }
float BusAudioService::MusicVol() const { return Engine::AudioManager::GetBusVolume(kMusicBus); }

void BusAudioService::PlaySound(const std::string& soundName) { Engine::AudioManager::PlaySound(soundName); }
void BusAudioService::StopSound(const std::string& soundName) { Engine::AudioManager::StopSound(soundName); }

void BusAudioService::SetSoundVol(float vol) { Engine::AudioManager::SetBusVolume(kSoundBus, vol); }
void BusAudioService::SetMusicVol(float vol) { Engine::AudioManager::SetBusVolume(kMusicBus, vol); }

// The group name is used unchanged as a bus name.
void BusAudioService::StopAllSoundGroup(const std::string& groupName) { Engine::AudioManager::StopBus(groupName); }

}  // namespace Games::AudioService
