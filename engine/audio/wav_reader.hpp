#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.hpp"

namespace Engine {

// What a sound file may hold before it is refused. The defaults fit a phone game's effects and
// music loops.
struct WavLimits {
  std::size_t maxFileBytes = 32u * 1024u * 1024u;
  int maxChannels = 2;
  int minSampleRate = 8000;
  int maxSampleRate = 96000;
  std::int64_t maxFrames = 10LL * 60LL * 48000LL;
};

// Decodes a RIFF/WAVE file held in memory (PCM 8/16/24/32-bit or float) through libsndfile.
// `name` is the file's content path, used for the clip's name and in `error`. Malformed,
// truncated or out-of-bounds data gives null and an error naming the file; nothing else is read.
std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error,
                                     const WavLimits& limits = {});

}  // namespace Engine
