/*
 * Checks memory-based device classes, quality preset detection, and the device id and country code
 * helpers in Kel::Utils. Every input comes from the application-wide device facts, which the
 * fixture's helpers overwrite before the code under test reads them. Refused or incomplete input
 * is judged by the errors that reach the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.hpp"
#include "kel/devices/device_info.hpp"
#include "kel/utils/device_utils.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

class DeviceTest : public TestSupport::KelTest {
 protected:
  // Reads the facts, changes one field and writes them all back; storing a fresh struct instead
  // would drop the other facts a test relies on.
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

// The table sits on each side of the limits at 1024 and 2048, both of which still count as the
// lower class.
TEST_F(DeviceTest, DeviceClassBoundaries) {
  using Kel::Devices::DeviceClass;
  struct Case {
    int mb;
    DeviceClass expected;
  };
  for (const auto& c : {Case{512, DeviceClass::LowEnd},
                        {1024, DeviceClass::LowEnd},
                        {1025, DeviceClass::MidEnd},
                        {2048, DeviceClass::MidEnd},
                        {2049, DeviceClass::HighEnd}}) {
    SetMemory(c.mb);
    const Kel::Devices::DeviceInfo info;
    EXPECT_EQ(info.DeviceClass(), c.expected) << c.mb;
    // Changing the memory after construction separates the two kinds of value: the size follows
    // the facts, the class does not.
    SetMemory(8000);
    EXPECT_EQ(info.SystemMemorySize(), 8000);   // read live
    EXPECT_EQ(info.DeviceClass(), c.expected);  // fixed at construction
  }
}

TEST_F(DeviceTest, PresetsAndController) {
  auto low = std::make_shared<Kel::Devices::QualityPreset>("Low");
  low->SetMemoryThreshold(500);
  low->SetMemoryThreshold(-1);
  EXPECT_EQ(low->MemoryThreshold(), 500);
  // Comparing the whole list also proves that the valid call with 500 logged nothing.
  EXPECT_EQ(LogCapture().Messages(Engine::LogLevel::Error),
            (std::vector<std::string>{"Memory cannot be less than zero"}));
  low->SetMemoryThreshold(0);
  EXPECT_EQ(low->MemoryThreshold(), 0);
  EXPECT_EQ(low->TextureQualityLevel(), Kel::Devices::TextureQuality::Full);

  Kel::Devices::QualityController controller;
  // With no presets added there is nothing to choose, and the result is null.
  EXPECT_EQ(controller.AutoDetectQualityPreset(), nullptr);
  auto mid = std::make_shared<Kel::Devices::QualityPreset>("Mid");
  mid->SetMemoryThreshold(2000);
  auto twin = std::make_shared<Kel::Devices::QualityPreset>("Mid");
  twin->SetMemoryThreshold(6000);
  controller.AddQualityPreset(low);
  controller.AddQualityPreset(mid);
  // A repeated object is ignored, but `twin` is kept despite sharing its name with `mid`, hence
  // three presets.
  controller.AddQualityPreset(low);
  controller.AddQualityPreset(twin);
  EXPECT_EQ(controller.QualityPresets().size(), 3u);

  // 3000 lies between the thresholds 2000 and 6000, so `mid` wins over `low`, whose threshold of 0
  // is also met.
  SetMemory(3000);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), mid);
  SetMemory(8000);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), twin);
  low->SetMemoryThreshold(100);
  // No threshold is met here, and the result must still be a usable preset.
  SetMemory(50);
  EXPECT_EQ(controller.AutoDetectQualityPreset(), low);
}

TEST_F(DeviceTest, DeviceIdIsReadAndNeverLogged) {
  EXPECT_EQ(Kel::Utils::DeviceUtils::GetDeviceId(), "test-device-id");
  // Forces the error path of the country lookup, so the search below runs over a log that has an
  // entry.
  SetCulture("");
  Kel::Utils::DeviceUtils::GetCurrentCountryCode();
  EXPECT_FALSE(LogCapture().Contains("test-device-id"));
}

TEST_F(DeviceTest, CountryCodeFromCulture) {
  struct Case {
    const char* culture;
    const char* region;
  };
  for (const auto& c : {Case{"en-US", "US"}, {"de-de", "DE"}, {"zh-Hant-TW", "TW"}, {"pt_BR", "BR"}}) {
    SetCulture(c.culture);
    EXPECT_EQ(Kel::Utils::DeviceUtils::GetCurrentCountryCode(), c.region) << c.culture;
  }
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u);
  // These names carry no two-letter region: each one yields the default "US" and adds one error to
  // a count that was zero.
  for (const char* neutral : {"en", "", "es-419"}) {
    SetCulture(neutral);
    EXPECT_EQ(Kel::Utils::DeviceUtils::GetCurrentCountryCode(), "US") << neutral;
  }
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 3u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Culture 'en' is a neutral culture"));
}

}  // namespace
