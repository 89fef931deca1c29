#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.hpp"

namespace Engine {

// A decoded sound: interleaved float samples in [-1, 1], one or two channels. The samples are
// shared and never change, so a voice the mixer is playing keeps them alive when the clip is
// unloaded.
class AudioClip : public Asset {
 public:
  // Throws std::invalid_argument unless channels is 1 or 2, frequency is positive and the sample
  // count is a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved, int channels,
                                           int frequency);

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Frames (one sample per channel).
  int Samples() const { return frames_; }
  // Seconds.
  float Length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f; }
  const std::shared_ptr<const std::vector<float>>& Data() const { return data_; }

 private:
  std::shared_ptr<const std::vector<float>> data_;
  int channels_ = 1;
  int frequency_ = 44100;
  int frames_ = 0;
};

}  // namespace Engine
