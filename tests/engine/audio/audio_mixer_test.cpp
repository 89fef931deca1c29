#include "engine/audio/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace AudioTests {
namespace {

using namespace Engine;

AudioVoice Voice(std::uint64_t id, std::vector<float> samples, int channels, int frequency, float volume,
                 bool loop = false) {
  return {id, std::make_shared<const std::vector<float>>(std::move(samples)), channels, frequency, volume, loop};
}

std::vector<float> Pull(AudioMixer& mixer, std::size_t frames, int rate) {
  std::vector<float> out(2 * frames, 99.0f);
  mixer.Mix(out.data(), frames, rate);
  return out;
}

TEST(AudioMixerTest, SumsTwoVoicesByVolumeAndStopsOneShotsAtTheirEnd) {
  AudioMixer mixer;
  std::vector<AudioVoice> voices;
  voices.push_back(Voice(1, {0.5f, 0.5f}, 1, 100, 0.5f));                             // mono: both sides
  voices.push_back(Voice(2, {0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f}, 2, 100, 1.0f));  // stereo
  mixer.Publish(std::move(voices));
  const auto out = Pull(mixer, 4, 100);
  const std::vector<float> expected = {0.45f, 0.05f, 0.45f, 0.05f, 0.2f, -0.2f, 0.0f, 0.0f};
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST(AudioMixerTest, LoopsWrapAndRepublishingKeepsThePosition) {
  AudioMixer mixer;
  std::vector<AudioVoice> voices;
  voices.push_back(Voice(7, {0.1f, 0.2f, 0.3f}, 1, 100, 1.0f, true));
  mixer.Publish(voices);
  auto out = Pull(mixer, 4, 100);
  EXPECT_FLOAT_EQ(out[6], 0.1f);  // the fourth frame is the first again
  // The same id published again (a volume change) goes on where it was.
  voices[0].volume = 0.5f;
  mixer.Publish(voices);
  out = Pull(mixer, 1, 100);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  // A new id starts over.
  voices[0].id = 8;
  mixer.Publish(voices);
  out = Pull(mixer, 1, 100);
  EXPECT_FLOAT_EQ(out[0], 0.05f);
  // The same id with fewer samples than its position: it ends rather than reading past them.
  Pull(mixer, 1, 100);
  voices[0].samples = std::make_shared<const std::vector<float>>(std::vector<float>{0.4f});
  voices[0].loop = false;
  mixer.Publish(voices);
  EXPECT_EQ(Pull(mixer, 1, 100)[0], 0.0f);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST(AudioMixerTest, ResamplesLinearlyAndClampsTheSum) {
  AudioMixer mixer;
  std::vector<AudioVoice> voices;
  voices.push_back(Voice(1, {0.0f, 0.5f, 1.0f}, 1, 50, 1.0f));  // half the device rate
  mixer.Publish(std::move(voices));
  auto out = Pull(mixer, 6, 100);
  const float left[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * i)], left[i]) << i;

  voices.clear();
  voices.push_back(Voice(2, {0.9f}, 1, 100, 1.0f, true));
  voices.push_back(Voice(3, {0.9f}, 1, 100, 1.0f, true));
  mixer.Publish(std::move(voices));
  EXPECT_EQ(Pull(mixer, 1, 100)[0], 1.0f);
  EXPECT_EQ(Pull(mixer, 1, 0)[0], 0.0f);  // no usable device rate: silence
}

// The device thread pulls while the main thread publishes; sanitizer builds see any race or a
// voice's samples freed under the mixer.
TEST(AudioMixerTest, PullingAndPublishingFromTwoThreads) {
  AudioMixer mixer;
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> buffer(512);
    while (!done.load()) mixer.Mix(buffer.data(), 256, 44100);
  });
  for (std::uint64_t i = 0; i < 300; ++i) {
    std::vector<AudioVoice> voices;
    voices.push_back(Voice(i, std::vector<float>(64, 0.1f), 1, 22050, 1.0f, i % 2 == 0));
    mixer.Publish(std::move(voices));
  }
  done = true;
  device.join();
  EXPECT_LE(mixer.ActiveVoiceCount(), 1u);
}

}  // namespace
}  // namespace AudioTests
