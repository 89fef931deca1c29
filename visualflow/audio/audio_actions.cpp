/*
 * Starts and stops sounds for level scripts, either directly on an audio source or by name through
 * the audio service. The service calls go through RequireAudio, which looks the service up anew
 * each time, so one registered later is picked up by the next call.
 */
#include "visualflow/audio/audio_actions.hpp"

#include <memory>

#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::Audio {

namespace {

std::shared_ptr<Services::IAudioService> RequireAudio(const char* caller) {
  auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) throw Engine::NullReferenceException(std::string(caller) + ": no IAudioService is registered");
  return audio;
}

}  // namespace

Engine::Task<> PlayAudio::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (Engine::AudioSource* source = audioSource.TryGet()) {
    // The clip goes in before Play, so that Play starts this one and not the source's earlier
    // clip.
    source->SetClip(audioClip);
    source->Play();
  }
  co_return;
}

Engine::Task<> PlayAudioByService::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const auto audio = RequireAudio("PlayAudioByService");
  if (!nameMusic.empty() && Play)
    audio->PlaySound(nameMusic);
  else
    audio->StopSound(nameMusic);
  co_return;
}

void PlaySound::PlaySoundCorrect() {
  const auto audio = RequireAudio("PlaySound");
  audio->PlaySound(nameSound);
}

void PlaySound::StopSound() {
  const auto audio = RequireAudio("PlaySound");
  audio->StopSound(nameSound);
}

}  // namespace VisualFlow::Audio
