/*
 * Mixes the published voices into stereo output, with one mutex guarding the active set between
 * the publishing and the device thread. Publish builds the new set outside the lock, then carries
 * play positions over by voice id and swaps the set in. Mix advances those positions as it adds
 * samples. A voice that has run out stays in the set, marked finished, until a later publish
 * leaves it out.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

AudioMixer& AudioMixer::Shared() {
  static AudioMixer mixer;
  return mixer;
}

void AudioMixer::Publish(std::vector<AudioVoice> voices) {
  std::vector<Active> next;
  next.reserve(voices.size());
  // Voices with no samples, another channel count, no positive rate or less than one whole frame
  // are dropped here. Mix relies on this when it indexes frames and wraps by the length.
  for (auto& voice : voices)
    if (voice.samples && (voice.channels == 1 || voice.channels == 2) && voice.frequency > 0 &&
        voice.samples->size() >= static_cast<std::size_t>(voice.channels))
      next.push_back({std::move(voice), 0.0, false});
  {
    std::lock_guard lock(mutex_);
    for (auto& entry : next)
      for (const auto& old : active_)
        if (old.voice.id == entry.voice.id) {
          // A voice republished with fewer samples must not leave its cursor past their end.
          const auto length =
              static_cast<double>(entry.voice.samples->size() / static_cast<std::size_t>(entry.voice.channels));
          entry.cursor = old.cursor < length ? old.cursor : 0.0;
          // Finished carries over: turning loop on for a voice that has already run out does not
          // revive it under the same id.
          entry.finished = old.finished || (old.cursor >= length && !entry.voice.loop);
          break;
        }
    active_.swap(next);
  }
  // `next` now holds the old set; its samples are released here, on the publishing thread.
}

void AudioMixer::Mix(float* interleavedStereo, std::size_t frames, int sampleRate) {
  if (!interleavedStereo) return;
  std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
  if (sampleRate < 1 || frames == 0) return;
  std::lock_guard lock(mutex_);
  for (auto& entry : active_) {
    if (entry.finished) continue;
    const auto& samples = *entry.voice.samples;
    const auto channels = static_cast<std::size_t>(entry.voice.channels);
    const std::size_t length = samples.size() / channels;
    // Source frames per output frame: a 22050 Hz voice mixed at 44100 Hz moves by 0.5, so every
    // second output frame is halfway between two source frames.
    const double step = static_cast<double>(entry.voice.frequency) / sampleRate;
    const float gain = std::isfinite(entry.voice.volume) ? std::max(entry.voice.volume, 0.0f) : 0.0f;
    for (std::size_t f = 0; f < frames; ++f) {
      const auto i0 = static_cast<std::size_t>(entry.cursor);
      const float t = static_cast<float>(entry.cursor - static_cast<double>(i0));
      std::size_t i1 = i0 + 1;
      // The last frame has no successor, so a loop blends towards frame 0 and a single play holds
      // its last sample.
      if (i1 >= length) i1 = entry.voice.loop ? 0 : i0;
      const float l0 = samples[i0 * channels];
      const float l1 = samples[i1 * channels];
      const float left = l0 + (l1 - l0) * t;
      float right = left;
      if (channels == 2) {
        const float r0 = samples[i0 * channels + 1];
        const float r1 = samples[i1 * channels + 1];
        right = r0 + (r1 - r0) * t;
      }
      interleavedStereo[2 * f] += gain * left;
      interleavedStereo[2 * f + 1] += gain * right;
      entry.cursor += step;
      if (entry.cursor >= static_cast<double>(length)) {
        if (!entry.voice.loop) {
          entry.finished = true;
          break;
        }
        // Keeps the part beyond the end, even when a step is longer than the clip: cursor 10.5
        // with length 4 becomes 2.5.
        entry.cursor = std::fmod(entry.cursor, static_cast<double>(length));
      }
    }
  }
  for (std::size_t i = 0; i < 2 * frames; ++i) interleavedStereo[i] = std::clamp(interleavedStereo[i], -1.0f, 1.0f);
}

std::size_t AudioMixer::ActiveVoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(active_.begin(), active_.end(), [](const Active& a) { return !a.finished; }));
}

}  // namespace Engine
