/*
 * Drives the service's volume switches and stop calls against the static AudioManager and the
 * shared mixer, then listens to the mixed output. Each clip holds one constant level, so a mixed
 * sample is the sum of the audible sounds and tells which buses are open. Frames are stepped
 * between a change and listening.
 */
#include "games/audio_service/bus_audio_service.hpp"

#include <gtest/gtest.h>

#include <array>

#include "engine/audio/audio_manager.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::AudioManager;
using Games::AudioService::BusAudioService;

// 1000 mono samples at 1000 Hz last one second. With all samples equal, the playback position does
// not affect what is heard.
std::shared_ptr<Engine::AudioClip> OneSecond(float level) {
  return Engine::AudioClip::Create("clip", std::vector<float>(1000, level), 1, 1000);
}

// What the device would hear right now (the first mixed frame's left sample).
float Heard() {
  std::array<float, 2> frame{};
  Engine::AudioMixer::Shared().Mix(frame.data(), 1, 1000);
  return frame[0];
}

class BusAudioServiceTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    // The levels differ so that each mix is recognisable: 0.75 is both buses, 0.5 music alone,
    // 0.25 effects alone.
    AudioManager::AddSoundGroup({"SFX_Tap", "SFX", 1.0f, {OneSecond(0.25f)}});
    AudioManager::AddSoundGroup({"BgMusic", "Music", 1.0f, {OneSecond(0.5f)}});
  }
};

// The switches set a bus to 100 or 0; each switch reaches its own bus only, and the device hears
// the change from the next frame.
TEST_F(BusAudioServiceTest, SwitchesSetTheirOwnBusToFullOrSilent) {
  BusAudioService audio;
  EXPECT_EQ(audio.SoundVol(), 100.0f);
  EXPECT_EQ(audio.MusicVol(), 100.0f);

  audio.PlaySound("SFX_Tap");
  audio.PlaySound("BgMusic");
  StepFrames(2);
  EXPECT_FLOAT_EQ(Heard(), 0.75f);

  audio.SetSoundVol(0.0f);
  StepFrames(1);
  EXPECT_EQ(audio.SoundVol(), 0.0f);
  EXPECT_EQ(audio.MusicVol(), 100.0f);
  EXPECT_EQ(AudioManager::GetBusVolume("SFX"), 0.0f);
  EXPECT_FLOAT_EQ(Heard(), 0.5f);

  // Both switches move in opposite directions before the same frame; hearing 0.25 shows that
  // neither overwrote the other.
  audio.SetMusicVol(0.0f);
  audio.SetSoundVol(100.0f);
  StepFrames(1);
  EXPECT_EQ(AudioManager::GetBusVolume("Music"), 0.0f);
  EXPECT_EQ(audio.SoundVol(), 100.0f);
  EXPECT_FLOAT_EQ(Heard(), 0.25f);
  EXPECT_TRUE(AudioManager::IsSoundPlaying("BgMusic")) << "muted, not stopped";
}

// A new service takes over the volume it finds: Music was muted beforehand and reads 0, while the
// untouched SFX bus reads 100.
TEST_F(BusAudioServiceTest, BusesSetUpBeforeTheServiceKeepTheirVolume) {
  AudioManager::SetBusVolume("Music", 0.0f);
  BusAudioService audio;
  EXPECT_EQ(audio.MusicVol(), 0.0f);
  EXPECT_EQ(audio.SoundVol(), 100.0f);
}

TEST_F(BusAudioServiceTest, StopsBySoundAndByBus) {
  BusAudioService audio;
  audio.StopSound("SFX_Tap");  // not playing: nothing happens
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Warning, "SFX_Tap"));

  audio.PlaySound("SFX_Tap");
  audio.PlaySound("BgMusic");
  StepFrames(1);
  // Takes a bus name, whereas StopSound takes a sound name; the tap on the SFX bus has to survive
  // it.
  audio.StopAllSoundGroup("Music");
  EXPECT_FALSE(AudioManager::IsSoundPlaying("BgMusic"));
  EXPECT_TRUE(AudioManager::IsSoundPlaying("SFX_Tap"));
  audio.StopSound("SFX_Tap");
  EXPECT_FALSE(AudioManager::IsSoundPlaying("SFX_Tap"));
}

}  // namespace
}  // namespace GamesTests
