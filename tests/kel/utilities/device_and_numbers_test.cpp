/*
 * Checks the number-to-text tables, memory-based device classes and quality presets, the device id
 * and country code helpers, and a component that keeps its object through a scene swap. The device
 * tests share one piece of state, the application-wide device facts, which two fixture helpers
 * rewrite one field at a time. A test therefore sets the memory size or culture first and reads
 * the class, preset or country afterwards. Rejected input shows up in the captured log, not as an
 * exception, so several tests count or compare log messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "kel/devices/device_info.hpp"
#include "kel/utilities/device_utils.hpp"
#include "kel/utilities/persistent.hpp"
#include "kel/utilities/string_number.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Kel::Utilities::StringNumber;

// Out-of-range input lands on the nearest end of its table: 0 to 199999 for whole numbers, 00 to
// 59 for time and 0.00 to 100.00 for percentages, with NaN going to zero. Fractions are cut, not
// rounded, so 3.9 gives "3" and 99.99 gives "99.90". Minutes and seconds each keep the sign: -125
// splits into -2 and -5, as C++ division truncates toward zero.
TEST(StringNumberTest, TablesAndClamping) {
  struct Case {
    // Being a std::string, this makes the comparison below one of characters; two const char*
    // values would be compared as pointers.
    std::string actual;
    const char* expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {StringNumber::IntToText(0), "0"},
      {StringNumber::IntToText(1234), "1234"},
      {StringNumber::IntToText(-5), "0"},
      {StringNumber::IntToText(250000), "199999"},
      {StringNumber::ToText(199999), "199999"},
      {StringNumber::IntToTimeText(7), "07"},
      {StringNumber::IntToTimeText(75), "59"},
      {StringNumber::IntToTimeText(-1), "00"},
      {StringNumber::ToIntText(3.9f), "3"},
      {StringNumber::ToIntText(-0.5f), "0"},
      {StringNumber::ToIntText(3e9f), "199999"},
      {StringNumber::ToIntText(inf), "199999"},
      {StringNumber::ToIntText(-inf), "0"},
      {StringNumber::ToIntText(nan), "0"},
      {StringNumber::PercentageToText(55.55f), "55.50"},
      {StringNumber::PercentageToText(12.34f), "12.30"},
      {StringNumber::PercentageToText(150), "100.00"},
      {StringNumber::PercentageToText(-1), "0.00"},
      {StringNumber::PercentageToText(0.1f), "0.10"},
      {StringNumber::PercentageToText(99.99f), "99.90"},
      {StringNumber::PercentageToText(inf), "100.00"},
      {StringNumber::PercentageToText(nan), "0.00"},
      {StringNumber::SecondsToMinuteText(125), "2m 5s"},
      {StringNumber::SecondsToMinuteText(59), "0m 59s"},
      {StringNumber::SecondsToMinuteText(-125), "-2m -5s"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  // Lookups hand out the same stored text each time.
  EXPECT_EQ(&StringNumber::IntToText(42), &StringNumber::ToText(42));
}

class DeviceTest : public TestSupport::EngineTest {
 protected:
  // Edits a copy of the current facts and stores it back, so the culture and the other facts keep
  // their values.
  static void SetMemory(int mb) {
    auto facts = Engine::Application::Device();
    facts.systemMemoryMegabytes = mb;
    Engine::Application::SetDevice(facts);
  }
  static void SetCulture(const char* culture) {
    auto facts = Engine::Application::Device();
    facts.cultureName = culture;
    Engine::Application::SetDevice(facts);
  }
};

// Both limits belong to the lower class: 1024 is still LowEnd and 2048 still MidEnd, one megabyte
// more moves up.
TEST_F(DeviceTest, DeviceClassBoundaries) {
  using Kel::Devices::DeviceClass;
  struct Case {
    int mb;
    DeviceClass expected;
  };
  for (const auto& c : {Case{512, DeviceClass::LowEnd}, {1024, DeviceClass::LowEnd}, {1025, DeviceClass::MidEnd},
                        {2048, DeviceClass::MidEnd}, {2049, DeviceClass::HighEnd}}) {
    // The memory has to be set before the DeviceInfo is built, because the class is worked out in
    // its constructor.
    SetMemory(c.mb);
    const Kel::Devices::DeviceInfo info;
    EXPECT_EQ(info.DeviceClass(), c.expected) << c.mb;
    SetMemory(8000);
    EXPECT_EQ(info.SystemMemorySize(), 8000);  // read live
    EXPECT_EQ(info.DeviceClass(), c.expected);  // fixed at construction
  }
}

// Detection picks the highest threshold that the device memory reaches. With thresholds 0, 2000
// and 6000, a 3000 MB device gets the 2000 preset and an 8000 MB device the 6000 one.
TEST_F(DeviceTest, PresetsAndController) {
  auto low = std::make_shared<Kel::Devices::QualityPreset>("Low");
  low->SetMemoryThreshold(500);
  // A negative threshold is refused with one logged error and the earlier 500 stays; zero is
  // accepted.
  low->SetMemoryThreshold(-1);
  EXPECT_EQ(low->MemoryThreshold(), 500);
  EXPECT_EQ(LogCapture().Messages(Engine::LogLevel::Error), (std::vector<std::string>{"Memory cannot be less than zero"}));
  low->SetMemoryThreshold(0);
  EXPECT_EQ(low->MemoryThreshold(), 0);
  EXPECT_EQ(low->TextureQualityLevel(), Kel::Devices::TextureQuality::Full);

  Kel::Devices::QualityController controller;
  EXPECT_EQ(controller.AutoDetectQualityPreset(), nullptr);
  auto mid = std::make_shared<Kel::Devices::QualityPreset>("Mid");
  mid->SetMemoryThreshold(2000);
  auto twin = std::make_shared<Kel::Devices::QualityPreset>("Mid");
  twin->SetMemoryThreshold(6000);
  controller.AddQualityPreset(low);
  controller.AddQualityPreset(mid);
  // Presets are told apart by object, not by name: adding `low` again changes nothing, while
  // `twin` counts although it is also called "Mid". That makes three.
  controller.AddQualityPreset(low);
  controller.AddQualityPreset(twin);
  EXPECT_EQ(controller.QualityPresets().size(), 3u);

  SetMemory(3000);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), mid);
  SetMemory(8000);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), twin);
  low->SetMemoryThreshold(100);
  // 50 MB reaches none of the thresholds 100, 2000 and 6000, yet detection still returns a preset
  // and not null.
  SetMemory(50);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), low);
}

TEST_F(DeviceTest, DeviceIdIsReadAndNeverLogged) {
  EXPECT_EQ(Kel::Utilities::DeviceUtils::GetDeviceId(), "test-device-id");
  // An empty culture makes the country lookup log an error, so the log has content in which the id
  // could have appeared.
  SetCulture("");
  Kel::Utilities::DeviceUtils::GetCurrentCountryCode();
  EXPECT_FALSE(LogCapture().Contains("test-device-id"));
}

// The region is the last part of the culture name, after either a dash or an underscore, in upper
// case. A name with no letter region, including the numeric "es-419", falls back to "US" and logs
// one error.
TEST_F(DeviceTest, CountryCodeFromCulture) {
  struct Case {
    const char* culture;
    const char* region;
  };
  for (const auto& c : {Case{"en-US", "US"}, {"de-de", "DE"}, {"zh-Hant-TW", "TW"}, {"pt_BR", "BR"}}) {
    SetCulture(c.culture);
    EXPECT_EQ(Kel::Utilities::DeviceUtils::GetCurrentCountryCode(), c.region) << c.culture;
  }
  // Checked before the second loop so that the later count of 3 means exactly one error for each
  // neutral name.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u);
  for (const char* neutral : {"en", "", "es-419"}) {
    SetCulture(neutral);
    EXPECT_EQ(Kel::Utilities::DeviceUtils::GetCurrentCountryCode(), "US") << neutral;
  }
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 3u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Culture 'en' is a neutral culture"));
}

class PersistentTest : public TestSupport::EngineTest {};

// Both objects start in the scene that is replaced. A reference to a destroyed object tests false,
// which is how the loss of `plain` is seen.
TEST_F(PersistentTest, ObjectSurvivesASceneSwap) {
  auto keeper = Engine::SceneObject::Create("keeper");
  keeper->AddComponent<Kel::Utilities::Persistent>();
  auto plain = Engine::SceneObject::Create("plain");
  auto& world = Engine::Player::CurrentWorld();
  world.ReplaceActiveScene(std::make_unique<Engine::Scene>("next", world.NextSceneHandle()));
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(plain);
}

}  // namespace
