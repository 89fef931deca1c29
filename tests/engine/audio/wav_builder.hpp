#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace AudioTests {

// Builds a 16-bit PCM RIFF/WAVE file in memory, so no test needs a sound file on disk.
inline std::string MakeWav(const std::vector<std::int16_t>& interleaved, int channels, int sampleRate) {
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
  };
  auto u16 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
  };
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  const auto ch = static_cast<std::uint32_t>(channels);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  std::string s = "RIFF";
  u32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);  // PCM
  u16(s, ch);
  u32(s, rate);
  u32(s, rate * ch * 2);
  u16(s, ch * 2);
  u16(s, 16);
  s += "data";
  u32(s, dataBytes);
  for (std::int16_t v : interleaved) u16(s, static_cast<std::uint16_t>(v));
  return s;
}

// `frames` frames of one constant value on every channel.
inline std::string MakeConstantWav(int frames, int channels, int sampleRate, std::int16_t value = 16384) {
  return MakeWav(std::vector<std::int16_t>(static_cast<std::size_t>(frames * channels), value), channels, sampleRate);
}

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace AudioTests
