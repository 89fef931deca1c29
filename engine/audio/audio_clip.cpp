/*
 * Makes a clip only once the arguments have passed their checks, then moves the samples into a
 * shared constant buffer that voices can hold on their own.
 */
#include "engine/audio/audio_clip.hpp"

#include <stdexcept>

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("AudioClip: channels must be 1 or 2");
  if (frequency < 1) throw std::invalid_argument("AudioClip: frequency must be positive");
  const auto perFrame = static_cast<std::size_t>(channels);
  // An empty vector passes and gives a clip of zero frames.
  if (interleaved.size() % perFrame != 0)
    throw std::invalid_argument("AudioClip: sample count is not a whole number of frames");
  if (interleaved.size() / perFrame > static_cast<std::size_t>(INT32_MAX))
    throw std::invalid_argument("AudioClip: too many frames");
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // Counted before the next line moves the samples away: 88200 stereo samples give 44100 frames.
  clip->frames_ = static_cast<int>(interleaved.size() / perFrame);
  clip->data_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
  return clip;
}

}  // namespace Engine
