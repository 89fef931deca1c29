#ifdef KEL_HAS_SDL_BACKEND
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/backends/sdl/sdl_audio.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// SDL's "disk" audio driver writes what the device plays to a file, so the test hears the device.
class SdlAudioIntegration : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    output = DataFolder() / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  void TearDown() override {
    Engine::AudioMixer::Shared().Publish({});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EngineTest::TearDown();
  }
  std::filesystem::path output;
};

TEST_F(SdlAudioIntegration, TheDeviceCallbackPlaysWhatTheMixerHolds) {
  Engine::AudioVoice voice;
  voice.id = 1;
  voice.samples = std::make_shared<const std::vector<float>>(4800, 0.5f);
  voice.frequency = 48000;
  voice.loop = true;
  Engine::AudioMixer::Shared().Publish({voice});

  App::SdlAudio audio;
  if (!audio.Open()) GTEST_SKIP() << "SDL has no disk audio driver here";
  // Real time: the device's own thread fills the file at its pace (bounded wait).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  while (std::filesystem::file_size(output, ec) < 16384 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  audio.Close();
  audio.Close();  // twice is harmless

  std::ifstream in(output, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 16384u);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  // Stereo float frames of the voice at its volume on both sides.
  EXPECT_FLOAT_EQ(samples[0], 0.5f);
  EXPECT_FLOAT_EQ(samples[1], 0.5f);
  EXPECT_FLOAT_EQ(samples[samples.size() / 2 * 2 - 1], 0.5f);
}

}  // namespace
#endif
