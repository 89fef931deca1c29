/*
 * Checks the audio manager by name-based calls and by the samples that come out of the mixer. Each
 * test starts with two buses and three sound groups playing constant-level clips, so the expected
 * sample is simply the product of clip level, group volume and bus volume. The usual order is to
 * play or change a volume, step a frame, and then listen. The manager and mixer are reached
 * through static calls, so their state is shared, and the last test checks that an engine reset
 * empties it.
 */
#include "engine/audio/audio_manager.hpp"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/engine/audio/wav_builder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace AudioTests {
namespace {

using namespace Engine;
using Op = AudioManagerCall::Operation;

// Half a second of a constant level at 1000 frames per second.
std::shared_ptr<AudioClip> HalfSecond(float level = 1.0f) {
  // 500 frames at 1000 per second last 0.5 seconds. With a constant level, the sample heard does
  // not depend on how far the clip has played.
  return AudioClip::Create("clip", std::vector<float>(500, level), 1, 1000);
}

// The first mixed frame's left sample: what the device would hear right now.
float Heard() {
  // Room for one stereo frame, matching the frame count of 1 passed to Mix.
  std::array<float, 2> frame{};
  AudioMixer::Shared().Mix(frame.data(), 1, 1000);
  return frame[0];
}

class AudioManagerTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The buses come before the groups that name them. Bus volumes are percentages, while group
    // volumes are factors, so Tap plays at half level.
    AudioManager::AddBus({"SFX", 100.0f});
    AudioManager::AddBus({"Music", 100.0f});
    AudioManager::AddSoundGroup({"Tap", "SFX", 0.5f, {HalfSecond()}});
    AudioManager::AddSoundGroup({"Pop", "SFX", 1.0f, {HalfSecond()}});
    AudioManager::AddSoundGroup({"Theme", "Music", 1.0f, {HalfSecond()}});
  }
};

TEST_F(AudioManagerTest, BusVolumesScaleTheirSoundsAndReadBackAsSet) {
  ASSERT_TRUE(AudioManager::PlaySound("Tap"));
  StepFrames(1, 0.125f);
  // Clip level 1.0 times group volume 0.5 times a bus at 100 percent.
  EXPECT_FLOAT_EQ(Heard(), 0.5f);

  AudioManager::SetBusVolume("SFX", 0.0f);
  StepFrames(1, 0.125f);
  EXPECT_EQ(AudioManager::GetBusVolume("SFX"), 0.0f);
  EXPECT_FLOAT_EQ(Heard(), 0.0f);
  EXPECT_TRUE(AudioManager::IsSoundPlaying("Tap"));  // muted, not stopped

  AudioManager::SetBusVolume("SFX", 100.0f);
  AudioManager::SetBusVolume("Music", 0.0f);
  AudioManager::PlaySound("Theme");
  // This is the third step of 0.125, so 0.375 seconds have passed and the half-second Tap is still
  // playing. If the music bus were ignored, Theme would add 1.0 and the sample would be 1.5.
  StepFrames(1, 0.125f);
  EXPECT_EQ(AudioManager::GetBusVolume("SFX"), 100.0f);
  EXPECT_FLOAT_EQ(Heard(), 0.5f);  // Tap only; the music bus is silent

  // An unknown bus reads as 0 with a warning, so the value alone does not tell it from a muted
  // one.
  EXPECT_EQ(AudioManager::GetBusVolume("Voice"), 0.0f);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "no bus named 'Voice'"));
}

TEST_F(AudioManagerTest, PlayAndStopByNameAndByBus) {
  AudioManager::PlaySound("Tap");
  AudioManager::PlaySound("Tap");
  AudioManager::PlaySound("Pop");
  AudioManager::PlaySound("Theme");
  // Playing a sound again adds a second voice and does not restart the first; StopSound below ends
  // both.
  EXPECT_EQ(AudioManager::PlayingCount("Tap"), 2);

  AudioManager::StopSound("Tap");
  EXPECT_FALSE(AudioManager::IsSoundPlaying("Tap"));
  EXPECT_TRUE(AudioManager::IsSoundPlaying("Pop"));
  AudioManager::StopSound("Tap");  // nothing plays: nothing happens

  AudioManager::StopBus("SFX");
  EXPECT_FALSE(AudioManager::IsSoundPlaying("Pop"));
  EXPECT_TRUE(AudioManager::IsSoundPlaying("Theme"));

  // A sound plays once: it ends after its clip.
  StepFrames(4, 0.125f);
  // Four steps of 0.125 make 0.5 seconds, exactly the length of the clip.
  EXPECT_FALSE(AudioManager::IsSoundPlaying("Theme"));

  EXPECT_FALSE(AudioManager::PlaySound("Missing"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "no sound named 'Missing'"));
  // The group exists but has no clip to choose, so playing it fails like a missing name.
  AudioManager::AddSoundGroup({"Silent", "SFX", 1.0f, {}});
  EXPECT_FALSE(AudioManager::PlaySound("Silent"));
}

TEST_F(AudioManagerTest, RecordsEveryCallInOrderAndListsGroups) {
  // Starts from an empty record so that the list compared below holds just the calls made here.
  AudioManager::ClearCalls();
  AudioManager::PlaySound("Tap");
  AudioManager::StopSound("Nope");
  AudioManager::SetBusVolume("Music", 0.0f);
  AudioManager::StopBus("SFX");
  // A call is recorded even when its name matches nothing, as "Nope" shows. Calls that carry no
  // volume have 0 as their value.
  const std::vector<AudioManagerCall> expected = {{Op::PlaySound, "Tap", 0.0f},
                                                  {Op::StopSound, "Nope", 0.0f},
                                                  {Op::SetBusVolume, "Music", 0.0f},
                                                  {Op::StopBus, "SFX", 0.0f}};
  EXPECT_EQ(AudioManager::Calls(), expected);
  EXPECT_EQ(AudioManager::GetSoundGroupNames(), (std::vector<std::string>{"Tap", "Pop", "Theme"}));
  EXPECT_EQ(AudioManager::GetBusNames(), (std::vector<std::string>{"SFX", "Music"}));
}

TEST_F(AudioManagerTest, VariationsAreTakenInTurn) {
  AudioManager::AddSoundGroup({"Step", "SFX", 1.0f, {HalfSecond(0.25f), HalfSecond(0.75f)}});
  AudioManager::StopBus("SFX");
  // With two variations, the third play comes round to the first again.
  const float expected[] = {0.25f, 0.75f, 0.25f};
  for (float level : expected) {
    // Stops the previous voice first; otherwise both levels would overlap and the sample would be
    // their sum, 1.0 in the second round.
    AudioManager::StopSound("Step");
    AudioManager::PlaySound("Step");
    StepFrames(1, 0.125f);
    EXPECT_FLOAT_EQ(Heard(), level);
  }
}

TEST_F(AudioManagerTest, SoundLibraryInATemplateSetsUpTheManager) {
  // Written before the template is used, because the sound group refers to this file by its path
  // without the extension.
  WriteContent("sounds/win.wav", MakeConstantWav(800, 1, 8000));
  std::string error;
  auto t = Template::Parse(Json::parse(R"({"name": "Audio", "components": [{"type": "Engine.SoundLibrary", "fields": {
        "buses": [{"name": "Voice", "volume": 50}],
        "soundGroups": [{"name": "Win", "bus": "Voice", "volume": 0.8, "variations": ["sounds/win"]}]}}]})"),
                           "audio.json", error);
  ASSERT_TRUE(t) << error;
  Instantiate(*t);
  EXPECT_EQ(AudioManager::GetBusVolume("Voice"), 50.0f);
  // Groups are listed in the order they were added, so the library's group comes after those from
  // SetUp.
  EXPECT_EQ(AudioManager::GetSoundGroupNames().back(), "Win");
  EXPECT_TRUE(AudioManager::PlaySound("Win"));
}

TEST_F(AudioManagerTest, StateStartsEmptyAfterAnEngineReset) {
  AudioManager::PlaySound("Tap");
  // Gives the reset a recorded call and a playing sound to clear, in addition to the groups.
  StepFrames(1);
  Player::Reset();
  EXPECT_TRUE(AudioManager::GetSoundGroupNames().empty());
  EXPECT_TRUE(AudioManager::Calls().empty());
  EXPECT_EQ(AudioMixer::Shared().ActiveVoiceCount(), 0u);
}

}  // namespace
}  // namespace AudioTests
