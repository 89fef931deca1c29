#include <gtest/gtest.h>

#include "engine/animation/legacy_animation.hpp"
#include "engine/core/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class LegacyAnimationTest : public TestSupport::EngineTest {
 protected:
  static constexpr float kDt = 0.0625f;
  void SetUp() override {
    EngineTest::SetUp();
    animation = SceneObject::Create("door")->AddComponent<LegacyAnimation>();
    animation->SetClips({{"open", 0.5f, WrapMode::Default, true},
                         {"spin", 0.5f, WrapMode::Loop, true},
                         {"raw", 0.5f, WrapMode::Default, false}});
  }
  Ref<LegacyAnimation> animation;
};

TEST_F(LegacyAnimationTest, PlayStateAdvancesOnTheClockByWrapMode) {
  ASSERT_TRUE(animation->Play("open"));
  auto open = animation->GetState("open");
  EXPECT_EQ(open->EffectiveWrapMode(), WrapMode::Once);  // the clip's default plays once
  StepFrames(7, kDt);
  EXPECT_TRUE(animation->IsPlaying("open"));
  EXPECT_FLOAT_EQ(open->Time(), 0.4375f);
  StepFrames(1, kDt);
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FLOAT_EQ(open->Time(), 0.0f);  // rewound, so the next Play starts over

  // The clip's own Loop holds while the state's wrap mode is Default; a state set to Once wins.
  ASSERT_TRUE(animation->Play("spin"));
  StepFrames(32, kDt);
  EXPECT_TRUE(animation->IsPlaying("spin"));
  EXPECT_FLOAT_EQ(animation->GetState("spin")->NormalizedTime(), 4.0f);
  animation->Stop();
  animation->GetState("spin")->SetWrapMode(WrapMode::Once);
  animation->Play("spin");
  StepFrames(8, kDt);
  EXPECT_FALSE(animation->IsPlaying("spin"));

  // A state set to Loop keeps a once-clip going; playing another clip stops it.
  open->SetWrapMode(WrapMode::Loop);
  animation->Play("open");
  StepFrames(20, kDt);
  EXPECT_TRUE(animation->IsPlaying("open"));
  animation->Play("spin");
  EXPECT_FALSE(animation->IsPlaying("open"));
}

TEST_F(LegacyAnimationTest, OnlyLegacyClipsPlayAndMissingOnesAreReported) {
  EXPECT_FALSE(animation->Play("raw"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "'raw' is not marked legacy"));
  animation->GetClip("raw")->legacy = true;
  EXPECT_TRUE(animation->Play("raw"));

  EXPECT_FALSE(animation->Play("close"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "no clip named 'close'"));
  EXPECT_FALSE(animation->GetClip("close"));
  EXPECT_FALSE(animation->GetState("close"));
  EXPECT_FLOAT_EQ(animation->GetClip("open")->length, 0.5f);

  // A clip of length 0 playing once ends at the first frame.
  animation->AddClip({"blink", 0.0f, WrapMode::Once, true});
  animation->Play("blink");
  StepFrames(1, kDt);
  EXPECT_FALSE(animation->IsPlaying("blink"));
}

}  // namespace
