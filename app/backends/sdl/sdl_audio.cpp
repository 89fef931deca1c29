#include "app/backends/sdl/sdl_audio.hpp"

#include "engine/core/log.hpp"

namespace App {

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  // The engine has no mixer to pull from yet, so no device is opened and the game is silent.
  Engine::Log::Info("Audio: the engine has no mixer yet; running without sound");
  return false;
}

void SdlAudio::Close() { open_ = false; }

}  // namespace App
