#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

// One sound as the mixer plays it: the clip's interleaved samples (1 or 2 channels, in [-1, 1]),
// their rate, the final gain (source or sound volume times its bus) and whether it loops.
// `id` names one playback: a voice published again under the same id keeps its play position,
// a new id starts from the clip's first frame.
struct AudioVoice {
  std::uint64_t id = 0;
  std::shared_ptr<const std::vector<float>> samples;
  int channels = 1;
  int frequency = 44100;
  float volume = 1.0f;
  bool loop = false;
};

// The seam between the engine's audio state (main thread) and a sound device's callback (its own
// thread). The main thread publishes the whole set of playing voices whenever it changes; the
// device pulls mixed frames whenever it needs them. Headless, nobody pulls and the voices only
// wait for the next publish. Both calls are thread-safe; neither allocates under the lock, so the
// device thread never waits on an allocation of the main thread.
class AudioMixer {
 public:
  // The engine's mixer: what the audio sources and the audio manager publish to. It outlives every
  // engine reset, so a device thread may keep pulling from it across one.
  static AudioMixer& Shared();

  // Main thread: replaces the playing set. Voices whose id was already playing keep their
  // position; voices left out stop.
  void Publish(std::vector<AudioVoice> voices);

  // Device thread: overwrites `frames` stereo frames (2 * frames floats, left then right) with the
  // sum of the playing voices at `sampleRate`, each resampled by linear interpolation, scaled by
  // its volume, mono played on both sides, clamped to [-1, 1]. A voice that does not loop stops
  // after its last frame. A null buffer does nothing; a sample rate below 1 gives silence.
  void Mix(float* interleavedStereo, std::size_t frames, int sampleRate);

  // Voices published and not yet run out.
  std::size_t ActiveVoiceCount() const;

 private:
  struct Active {
    AudioVoice voice;
    double cursor = 0.0;  // position in source frames
    bool finished = false;
  };
  mutable std::mutex mutex_;
  std::vector<Active> active_;
};

}  // namespace Engine
