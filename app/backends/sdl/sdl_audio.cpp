#include "app/backends/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"

namespace App {

namespace {

constexpr int kChannels = 2;

// SDL's audio thread. The device was opened for 32-bit float stereo, so the buffer is exactly
// what the mixer writes.
void Pull(void* userdata, Uint8* stream, int bytes) {
  const int sampleRate = *static_cast<const int*>(userdata);
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels);
  auto* samples = reinterpret_cast<float*>(stream);
  Engine::AudioMixer::Shared().Mix(samples, frames, sampleRate);
}

}  // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Engine::Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); running without sound");
    return false;
  }
  started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kChannels;
  wanted.samples = 1024;  // ~21 ms per callback: short enough for taps, long enough not to starve
  wanted.callback = &Pull;
  wanted.userdata = &sampleRate_;
  SDL_AudioSpec got{};
  // The rate may differ (the mixer resamples); format and channels must be as asked.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    Engine::Log::Warning(std::string("Audio: the sound device could not be opened (") + SDL_GetError() +
                         "); running without sound");
    Close();
    return false;
  }
  sampleRate_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
  Engine::Log::Info("Audio: playing through '" +
                    std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + "' at " +
                    std::to_string(got.freq) + " Hz");
  return true;
}

void SdlAudio::Close() {
  if (device_ != 0) {
    // Closing waits for a running callback, so the mixer is not pulled from afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
  }
}

}  // namespace App
