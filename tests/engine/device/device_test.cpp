/*
 * Tests the device services: vibrator, whole-device vibration, haptic pulses and accelerometer.
 * The services keep static records of the calls made, which the tests read back instead of needing
 * hardware. The platform is chosen by replacing the application's device facts, and Player::Reset
 * returns the services to their starting state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/device/accelerometer.hpp"
#include "engine/device/handheld.hpp"
#include "engine/device/haptic_feedback.hpp"
#include "engine/device/vibrator.hpp"
#include "tests/support/engine_fixture.hpp"

namespace DeviceTests {
namespace {

using namespace Engine;
using Op = VibratorCall::Operation;

class DeviceTest : public TestSupport::EngineTest {
 protected:
  // Changes the platform in a copy of the current facts, so the other device facts keep their
  // values.
  static void UsePlatform(RuntimePlatform platform) {
    DeviceFacts facts = Application::Device();
    facts.platform = platform;
    Application::SetDevice(facts);
  }
};

// Only a phone has a vibrator; the editor and a desktop build record the calls and vibrate never.
TEST_F(DeviceTest, VibratorAndDeviceVibrationOnlyOnMobile) {
  struct Case {
    RuntimePlatform platform;
    bool mobile;
  };
  for (const Case c : {Case{RuntimePlatform::LinuxEditor, false}, Case{RuntimePlatform::LinuxPlayer, false},
                       Case{RuntimePlatform::Android, true}, Case{RuntimePlatform::IPhonePlayer, true}}) {
    // Each platform has to start with empty records, or the exact list and the counts below would
    // include the calls of the previous pass.
    Player::Reset();
    UsePlatform(c.platform);
    EXPECT_EQ(Vibrator::HasVibrator(), c.mobile);
    Vibrator::Init();
    Vibrator::Vibrate(50);
    Vibrator::Vibrate(0);
    Vibrator::VibrateDefault();
    Vibrator::Cancel();
    // The last value tells whether the device really vibrated. A length of 0 is recorded but gives
    // false even on a phone, as do Init and Cancel.
    const std::vector<VibratorCall> expected = {{Op::Init, 0, false},
                                                {Op::Vibrate, 50, c.mobile},
                                                {Op::Vibrate, 0, false},
                                                {Op::VibrateDefault, 0, c.mobile},
                                                {Op::Cancel, 0, false}};
    EXPECT_EQ(Vibrator::Calls(), expected);

    // Two counters are kept: one for requests, which rises on each platform, and one for real
    // vibrations, which rises on mobile only.
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::VibrateCalls(), 1);
    EXPECT_EQ(Handheld::Vibrations(), c.mobile ? 1 : 0);
  }
}

TEST_F(DeviceTest, HapticPulsesAreRecordedInOrder) {
  HapticFeedback::Impact(HapticImpact::Medium);
  HapticFeedback::Impact(HapticImpact::Light);
  HapticFeedback::Impact(HapticImpact::Heavy);
  EXPECT_EQ(HapticFeedback::Calls(),
            (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Light, HapticImpact::Heavy}));
  Player::Reset();
  EXPECT_TRUE(HapticFeedback::Calls().empty());
}

TEST_F(DeviceTest, AccelerometerReadsAtRestUntilInjected) {
  EXPECT_EQ(Accelerometer::Acceleration(), Vector3(0, 0, -1));
  Accelerometer::SetAcceleration({2.0f, -3.0f, 0.5f});
  EXPECT_EQ(Accelerometer::Acceleration(), Vector3(2.0f, -3.0f, 0.5f));
  // One NaN component rejects the whole vector: the last good reading stays, zeros included in the
  // refused call are not taken over, and a warning is logged.
  Accelerometer::SetAcceleration({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
  EXPECT_EQ(Accelerometer::Acceleration(), Vector3(2.0f, -3.0f, 0.5f));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Accelerometer"));
  Player::Reset();
  EXPECT_EQ(Accelerometer::Acceleration(), Accelerometer::AtRest());
}

}  // namespace
}  // namespace DeviceTests
