#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/engine/audio/wav_builder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace AudioTests {
namespace {

using namespace Engine;

// A clip of `seconds` at 1000 frames per second.
std::shared_ptr<AudioClip> ClipOf(float seconds) {
  return AudioClip::Create("clip", std::vector<float>(static_cast<std::size_t>(seconds * 1000.0f), 0.5f), 1, 1000);
}

class AudioSourceTest : public TestSupport::EngineTest {
 protected:
  Ref<AudioSource> MakeSource(float seconds, bool loop) {
    auto source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(ClipOf(seconds));
    source->SetLoop(loop);
    return source;
  }
};

// Frames of 1/8 s and clip lengths in eighths keep the clock's sums exact.
constexpr float kDt = 0.125f;

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthOnTheEngineClock) {
  auto source = MakeSource(0.5f, false);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  StepFrames(3, kDt);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.375f);
  StepFrames(1, kDt);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0f);
  // Played again, it starts from the beginning.
  source->Play();
  StepFrames(2, kDt);
  EXPECT_FLOAT_EQ(source->Time(), 0.25f);
}

TEST_F(AudioSourceTest, LoopWrapsAndPlaysUntilStopped) {
  auto source = MakeSource(0.5f, true);
  source->Play();
  StepFrames(5, kDt);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.125f);
  // Switching the loop off lets the current pass end.
  source->SetLoop(false);
  StepFrames(2, kDt);
  EXPECT_TRUE(source->IsPlaying());
  StepFrames(1, kDt);
  EXPECT_FALSE(source->IsPlaying());

  source->SetLoop(true);
  source->Play();
  StepFrames(12, kDt);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

// Plays from a component's first Update, as game code does.
class PlayOnFirstUpdate : public Component {
 public:
  Ref<AudioSource> source;
  bool played = false;

 protected:
  void Update() override {
    if (played) return;
    played = true;
    source->Play();
  }
};

// The frame that starts a sound does not count towards it: one 1/8 s clip plays through the next
// frame, whether it was started between frames or inside one.
TEST_F(AudioSourceTest, StartingFrameDoesNotAdvanceTheSound) {
  auto inFrame = MakeSource(0.125f, false);
  auto player = inFrame->GetSceneObject().AddComponent<PlayOnFirstUpdate>();
  player->source = inFrame;
  StepFrames(1, kDt);
  ASSERT_TRUE(inFrame->IsPlaying());
  EXPECT_EQ(inFrame->Time(), 0.0f);
  StepFrames(1, kDt);
  EXPECT_FALSE(inFrame->IsPlaying());
}

// A paused game (time scale 0) does not hold the sound: it follows unscaled time.
TEST_F(AudioSourceTest, PlaysOnThroughTimeScaleZero) {
  auto source = MakeSource(0.375f, false);
  Time::SetTimeScale(0.0f);
  source->Play();
  StepFrames(2, kDt);
  EXPECT_TRUE(source->IsPlaying());
  StepFrames(1, kDt);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, NewClipDisableAndDestroyStopIt) {
  auto source = MakeSource(1.0f, false);
  source->Play();
  source->SetClip(ClipOf(2.0f));
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "cannot play while disabled"));

  source->SetEnabled(true);
  source->Play();
  StepFrames(1);
  EXPECT_EQ(AudioMixer::Shared().ActiveVoiceCount(), 1u);
  Object::DestroyImmediate(source->SceneObjectRef());
  StepFrames(1);
  EXPECT_EQ(AudioMixer::Shared().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, WithoutClipNothingPlaysAndVolumeIsClamped) {
  auto source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->SetVolume(3.0f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, TemplateHoldsSourceWithClipFromContent) {
  WriteContent("sounds/ding.wav", MakeConstantWav(200, 1, 8000));
  std::string error;
  auto t = Template::Parse(Json::parse(R"({"name": "Bell", "components": [{"type": "Engine.AudioSource",
        "fields": {"clip": "sounds/ding", "loop": true, "volume": 0.25}}]})"),
                           "bell.json", error);
  ASSERT_TRUE(t) << error;
  auto bell = Instantiate(*t);
  auto source = bell->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  ASSERT_TRUE(source->Clip());
  EXPECT_FLOAT_EQ(source->Clip()->Length(), 0.025f);
  EXPECT_TRUE(source->Loop());
  EXPECT_EQ(source->Volume(), 0.25f);
}

}  // namespace
}  // namespace AudioTests
