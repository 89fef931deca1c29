#pragma once
#include <cstdint>

namespace App {

// The desktop's sound output: an SDL2 audio device whose callback, on SDL's audio thread, pulls
// stereo float frames from the engine's shared mixer. The one place the device is opened.
class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False (with a log line) when no device could be opened; the game runs silent then.
  bool Open();
  // Stops the callback; safe to call twice.
  void Close();

 private:
  std::uint32_t device_ = 0;
  bool started_ = false;
  int sampleRate_ = 0;  // the device's rate, read by the callback
};

}  // namespace App
