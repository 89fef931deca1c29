/*
 * Checks one vibration service that turns a duration into haptic pulses, one that passes
 * milliseconds to the device vibrator, and a component that plays a vibration when the button or
 * toggle on its object is used. Calls are read back from static lists, which the tests clear where
 * earlier calls would be counted too. Later pulses of a long play come only as time is stepped.
 * The component finds its service through the ServiceLocator, so the service is registered before
 * the component is added.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/device/haptic_feedback.hpp"
#include "engine/device/vibrator.hpp"
#include "engine/ui/selectable.hpp"
#include "games/vibration_service/event_vibration.hpp"
#include "games/vibration_service/haptic_vibration.hpp"
#include "games/vibration_service/native_vibration.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/recording_services.hpp"

namespace GamesTests {
namespace {

using Engine::HapticFeedback;
using Engine::HapticImpact;
using Engine::Vibrator;
using Engine::VibratorCall;
using Games::VibrationService::EventVibration;
using Games::VibrationService::HapticVibration;
using Games::VibrationService::NativeVibration;
using VisualFlow::Services::IVibrationService;

size_t Pulses() { return HapticFeedback::Calls().size(); }

// Starts from the current device facts and changes only the platform, so the rest of the device
// stays as it was.
void UseMobile() {
  auto facts = Engine::Application::Device();
  facts.platform = Engine::RuntimePlatform::Android;
  Engine::Application::SetDevice(facts);
}

class VibrationServiceTest : public GamesTest {};

// Durations are milliseconds: one pulse at once and one per 100 ms while time is left.
TEST_F(VibrationServiceTest, HapticPlayCountsMilliseconds) {
  HapticVibration haptic;
  struct Case {
    std::int64_t durationMs;
    size_t pulses;
  };
  // 101 ms shows the edge: the pulse at once uses up 100 ms, 1 ms is left, and a second pulse
  // follows. At exactly 100 ms nothing is left, so there is one.
  for (const Case& c : {Case{20, 1}, Case{100, 1}, Case{101, 2}, Case{1000, 10}, Case{0, 0}, Case{-5, 0}}) {
    HapticFeedback::ClearCalls();
    haptic.Play(c.durationMs);
    // Two seconds outlast the longest case, 1000 ms, so surplus pulses are counted here and not in
    // the next case.
    StepSeconds(2.0);
    EXPECT_EQ(Pulses(), c.pulses) << c.durationMs << " ms";
    for (auto impact : HapticFeedback::Calls()) EXPECT_EQ(impact, HapticImpact::Medium);
  }
}

TEST_F(VibrationServiceTest, HapticSecondPlayReplacesTheFirstAndIsTimedFromItself) {
  HapticVibration haptic;
  haptic.Play(1000);
  StepSeconds(0.35);
  const size_t before = Pulses();
  // By 0.35 s pulses are due at 0, 100, 200 and 300 ms; asking for three leaves room for frame
  // timing.
  ASSERT_GE(before, 3u);
  haptic.Play(300);
  StepSeconds(3.0);
  // 300 ms is worth three pulses from the second call on. If the first play were still running,
  // the rest of its ten would be added.
  EXPECT_EQ(Pulses(), before + 3);
}

TEST_F(VibrationServiceTest, HapticSwitchOffStopsNewPulsesButLetsARunningOneEnd) {
  HapticVibration haptic;
  haptic.Play(500);
  haptic.SetEnable(false);
  EXPECT_FALSE(haptic.HasVibrator());
  haptic.PlayLoopDefault();
  haptic.PlayLoopStrong();
  haptic.PlayLoopWeak();
  haptic.Play(1000);
  StepSeconds(2.0);
  // The 500 ms play began before the switch-off and still gives its five pulses; the four calls
  // made while off add none.
  EXPECT_EQ(Pulses(), 5u);

  haptic.SetEnable(true);
  HapticFeedback::ClearCalls();
  haptic.PlayLoopDefault();
  haptic.PlayLoopStrong();
  haptic.PlayLoopWeak();
  // No time is stepped here, so each loop call must give its single pulse at once, told apart only
  // by strength.
  EXPECT_EQ(HapticFeedback::Calls(),
            (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Heavy, HapticImpact::Light}));
}

TEST_F(VibrationServiceTest, NativeHasNoVibratorOffMobile) {
  NativeVibration native;
  EXPECT_FALSE(native.HasVibrator());
  native.Play(20);
  native.PlayLoopDefault();
  // Calls may be recorded, but none of them may report that the device vibrated.
  for (const auto& call : Vibrator::Calls()) EXPECT_FALSE(call.vibrated);
}

TEST_F(VibrationServiceTest, NativeOnMobilePassesMillisecondsAndHonoursTheSwitch) {
  UseMobile();
  NativeVibration native;
  EXPECT_TRUE(native.HasVibrator());
  // The whole list is compared below, so anything recorded during set-up has to go first.
  Vibrator::ClearCalls();
  native.Play(20);
  native.PlayLoopStrong();
  native.PlayLoopWeak();
  native.PlayLoopDefault();
  using Op = VibratorCall::Operation;
  // Strong and weak are fixed lengths of 100 and 50 ms, while the default has an operation of its
  // own that carries no length.
  EXPECT_EQ(
      Vibrator::Calls(),
      (std::vector<VibratorCall>{
          {Op::Vibrate, 20, true}, {Op::Vibrate, 100, true}, {Op::Vibrate, 50, true}, {Op::VibrateDefault, 0, true}}));

  Vibrator::ClearCalls();
  native.SetEnable(false);
  native.Play(20);
  native.PlayLoopStrong();
  native.PlayLoopWeak();
  native.PlayLoopDefault();
  native.Stop();
  // Stop gets through even when switched off, so a vibration already running can still be ended.
  EXPECT_EQ(Vibrator::Calls(), (std::vector<VibratorCall>{{Op::Cancel, 0, false}}));
}

// A button click asks for 20 ms: one haptic pulse, not twenty seconds of them.
TEST_F(VibrationServiceTest, EventVibrationPassesMilliseconds) {
  Kel::Services::ServiceLocator::Register<IVibrationService>(std::make_shared<HapticVibration>());
  auto object = Engine::SceneObject::Create("Button");
  auto button = object->AddComponent<Engine::Button>();
  object->AddComponent<EventVibration>();
  StepFrames(1);
  button->Press();
  // Long enough to expose a mix-up of units: 20 seconds would give about 200 pulses.
  StepSeconds(30.0);
  EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibrationServiceTest, EventVibrationPlaysTimeMsWhenAToggleTurnsOn) {
  auto recording = std::make_shared<TestSupport::RecordingVibrationService>();
  Kel::Services::ServiceLocator::Register<IVibrationService>(recording);
  auto object = Engine::SceneObject::Create("Toggle");
  auto toggle = object->AddComponent<Engine::Toggle>();
  auto vibration = object->AddComponent<EventVibration>();
  vibration->timeMs = 300;
  StepFrames(1);
  // Switching off first makes the next call a real change to on. The single recorded play shows
  // that going off plays nothing.
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  EXPECT_EQ(recording->plays, std::vector<std::int64_t>{300});

  // The toggle outlives the component: it no longer reaches it.
  Engine::Object::DestroyImmediate(vibration);
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  EXPECT_EQ(recording->plays.size(), 1u);
}

}  // namespace
}  // namespace GamesTests
