#pragma once

namespace App {

// The desktop's sound output. The one place the audio device is opened: when the engine's mixer
// exists, the device's callback pulls mixed frames from it on SDL's audio thread.
class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False (with a log line) when no device could be opened; the game runs silent then.
  bool Open();
  void Close();

 private:
  bool open_ = false;
};

}  // namespace App
