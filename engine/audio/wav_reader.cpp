/*
 * Turns the bytes of a WAV file held in memory into an AudioClip, or into null and an error text.
 * DecodeWav first has CheckContainer walk the RIFF chunks by hand, then opens the same bytes in
 * libsndfile through the MemoryFile callbacks. The header facts are held against WavLimits before
 * the sample buffer is allocated, so a header's claimed frame count cannot size it beyond the
 * limits. Refusals go through Fail, which puts the content name before the reason.
 */
#include "engine/audio/wav_reader.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

// libsndfile reads through these callbacks from the bytes already read under the content root's
// confinement; it never opens a file itself.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// SEEK_SET leaves the base at 0. A target equal to the size is allowed, as it is the end of the
// file; one outside the range returns -1 and leaves the position where it was.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto& file = *static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file.bytes.size());
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file.position;
  if (whence == SEEK_END) base = size;
  const sf_count_t target = base + offset;
  if (target < 0 || target > size) return -1;
  file.position = target;
  return file.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto& file = *static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file.bytes.size());
  // Seek keeps the position within the size, so the upper bound is never negative. With 10 bytes,
  // position 8 and a count of 4, this copies 2; at the end it returns 0.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file.position);
  if (n > 0) std::memcpy(out, file.bytes.data() + file.position, static_cast<std::size_t>(n));
  file.position += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Built byte by byte, so neither the pointer's alignment nor the host's byte order matters: 24 08
// 00 00 in hex gives 0x0824, or 2084.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool Fail(std::string& error, const std::string& name, const std::string& why) {
  error = name + ": " + why;
  return false;
}

// The container checks libsndfile is lenient about: it would accept other formats under a .wav
// name and quietly shorten a file whose chunks claim more bytes than it has.
bool CheckContainer(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error,
                    const WavLimits& limits) {
  if (bytes.size() > limits.maxFileBytes)
    return Fail(error, name,
                "sound file of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxFileBytes));
  // The length test must come first: the two tags and the size field between them take 12 bytes,
  // and memcmp would read past a shorter buffer.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(error, name, "not a RIFF/WAVE file");
  // The size field leaves out the first 8 bytes, so 36 means a file of 44. The sum is made in 64
  // bits because a field near 2^32 would wrap in 32. Bytes after this end are accepted but not
  // walked.
  const std::uint64_t riffEnd = std::uint64_t{LittleEndian32(bytes.data() + 4)} + 8;
  if (riffEnd > bytes.size())
    return Fail(error, name, "truncated: the RIFF header claims more bytes than the file has");
  // Walk the chunks: a data chunk must be present and whole.
  std::uint64_t at = 12;
  while (at + 8 <= riffEnd) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint64_t size = LittleEndian32(chunk + 4);
    if (at + 8 + size > riffEnd) return Fail(error, name, "truncated: a chunk runs past the end of the file");
    if (std::memcmp(chunk, "data", 4) == 0) return true;
    // Chunks start at even offsets, and the pad byte is not counted in the size: a chunk of 5
    // bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1u);
  }
  return Fail(error, name, "no sample data");
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error,
                                     const WavLimits& limits) {
  if (!CheckContainer(bytes, name, error, limits)) return nullptr;
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sound) {
    Fail(error, name, std::string("malformed WAV: ") + sf_strerror(nullptr));
    return nullptr;
  }
  // Closes the handle on each return below. It is declared after `file` and `io`, so it is
  // destroyed before them and libsndfile never outlives the bytes it reads.
  struct Closer {
    SNDFILE* sound;
    ~Closer() { sf_close(sound); }
  } closer{sound};

  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) {
    Fail(error, name, "not a WAV file");
    return nullptr;
  }
  // The cap of 2 holds even when the caller's limits allow more channels.
  if (info.channels < 1 || info.channels > std::min(limits.maxChannels, 2)) {
    Fail(error, name, std::to_string(info.channels) + " channels; mono or stereo only");
    return nullptr;
  }
  if (info.samplerate < limits.minSampleRate || info.samplerate > limits.maxSampleRate) {
    Fail(error, name, "sample rate " + std::to_string(info.samplerate) + " Hz is out of range");
    return nullptr;
  }
  if (info.frames < 1) {
    Fail(error, name, "no audio frames");
    return nullptr;
  }
  if (info.frames > limits.maxFrames) {
    Fail(error, name, std::to_string(info.frames) + " frames exceed the limit of " + std::to_string(limits.maxFrames));
    return nullptr;
  }
  // Both factors are bounded by now. With the default limits the largest buffer is 28,800,000
  // frames of 2 channels, 57,600,000 floats.
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  // This call counts frames, not single samples: 100 stereo frames fill 200 floats.
  const sf_count_t got = sf_readf_float(sound, samples.data(), info.frames);
  if (got != info.frames) {
    Fail(error, name,
         "truncated: " + std::to_string(got) + " of " + std::to_string(info.frames) + " frames could be decoded");
    return nullptr;
  }
  // Float files may carry anything; the mixer relies on finite samples within [-1, 1].
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  return AudioClip::Create(name, std::move(samples), info.channels, info.samplerate);
}

}  // namespace Engine
