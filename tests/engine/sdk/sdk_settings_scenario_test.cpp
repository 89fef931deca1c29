/*
 * Exercises how SDK settings and scenarios are loaded, and what a full scenario run leaves in the
 * log. The refusal tests write broken files, load them and check that the error names the file.
 * The last test loads good settings, hands them to the shared services, applies a scenario, gets
 * consent and then makes the ad, attribution and analytics calls, stepping frames so that
 * callbacks can arrive. It ends by comparing two records: the journal, which must hold the
 * handed-over values and only after consent, and the captured log, which must not hold them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/application.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/sdk/sdk_scenario.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine::Sdk;
using Engine::LogLevel;
using Engine::MainThreadQueue;

// Values shaped like the real ones, so a leak of any of them into the log is caught.
constexpr const char* kDevKey = "DEVKEYdevkey0123456789";
constexpr const char* kSdkKey =
    "SDKKEY-sdkkey_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_0123456789";
constexpr const char* kBiddingApp = "11111111-2222-3333-4444-555555555555";
constexpr const char* kSlot = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
constexpr const char* kDeviceId = "device-9f8e7d6c5b4a";

// The key is spliced into the text without escaping, so a caller must not pass quotes or
// backslashes. The defaults give a complete file, and the tests derive their damaged variants from
// it.
std::string SettingsJson(const std::string& sdkKey = kSdkKey) {
  return std::string("{\"attributionDevKey\":\"") + kDevKey + "\",\"mediationSdkKey\":\"" + sdkKey +
         "\",\"biddingAppId\":\"" + kBiddingApp + "\",\"biddingBannerSlotId\":\"" + kSlot +
         "\",\"mediationBannerUnitId\":\"0123456789abcdef\",\"mediationInterstitialUnitId\":\"1123456789abcdef\","
         "\"mediationRewardedVideoUnitId\":\"2123456789abcdef\",\"mediationMrecUnitId\":\"3123456789abcdef\","
         "\"mediationAppOpenUnitId\":\"4123456789abcdef\",\"secondaryAppOpenUnitId\":\"sec/app-open-77\","
         "\"secondaryCollapsibleBannerUnitId\":\"sec/collapsible-88\"}";
}

// Runs each test as an Android device with a known device id, so that the id can be searched for
// in the log and the journal afterwards.
class SdkSettingsScenarioTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    MainThreadQueue::BindToCurrentThread();
    // The current facts are copied and written back with two fields changed, which leaves the
    // other device facts as the base fixture set them.
    Engine::DeviceFacts facts = Engine::Application::Device();
    facts.platform = Engine::RuntimePlatform::Android;
    facts.deviceUniqueIdentifier = kDeviceId;
    Engine::Application::SetDevice(facts);
  }
  void TearDown() override {
    // The player and the queue are emptied while the base fixture is still up; its own teardown
    // goes last, mirroring SetUp.
    Engine::Player::Reset();
    MainThreadQueue::Clear();
    TestSupport::EngineTest::TearDown();
  }
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    auto path = DataFolder() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a caller loads it.
    std::ofstream(path) << text;
    return path;
  }
  // Searches the messages of all levels for a substring, so a value leaked in an info line counts
  // as much as one in an error.
  bool LogHolds(std::string_view text) {
    for (const auto& entry : LogCapture().Entries())
      if (entry.message.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SdkSettingsScenarioTest, SettingsFileMissingOrMalformedIsRefusedNamingTheFileButNoValue) {
  std::string withoutBanner = SettingsJson();
  // 21 is the length of mediationBannerUnitId. Only the name between the quotes is swapped, so the
  // text stays valid JSON and the missing key is the one thing wrong with it.
  withoutBanner.replace(withoutBanner.find("mediationBannerUnitId"), 21, "somethingElse");
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // in the error line
  };
  // The cut at 120 characters falls inside the SDK key, after the whole dev key, so a parser error
  // that quoted its input would expose the latter. The huge case is well-formed JSON of 71,688
  // bytes (70 * 1024 plus 8 around it), so its size is what must be refused.
  const Case cases[] = {
      {"truncated.json", SettingsJson().substr(0, 120), "is not a JSON object"},
      {"array.json", "[\"" + std::string(kSdkKey) + "\"]", "is not a JSON object"},
      {"missing-key.json", withoutBanner, "has no \"mediationBannerUnitId\""},
      {"number.json", "{\"mediationSdkKey\": 5}", "\"mediationSdkKey\""},
      {"huge.json", "{\"x\":\"" + std::string(70 * 1024, 'a') + "\"}", "larger than"},
  };
  for (const Case& c : cases) {
    // Without this, an error from an earlier case could satisfy the checks of the next.
    LogCapture().Clear();
    const auto path = WriteFile(c.name, c.text);
    EXPECT_FALSE(SdkSettings::LoadFile(path).has_value()) << c.name;
    const auto errors = LogCapture().Messages(LogLevel::Error);
    // Stops the test here when there is no error, because front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_NE(errors.front().find(c.name), std::string::npos) << errors.front();
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, c.expected)) << c.name;
    EXPECT_FALSE(LogHolds(kSdkKey)) << c.name;
    EXPECT_FALSE(LogHolds(kDevKey)) << c.name;
  }
  EXPECT_FALSE(SdkSettings::LoadFile(DataFolder() / "absent.json").has_value());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "absent.json"));

  // A value of an unusual form is kept, reported by key only.
  LogCapture().Clear();
  const auto settings = SdkSettings::LoadFile(WriteFile("short.json", SettingsJson("short-secret-key")));
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->mediationSdkKey, "short-secret-key");
  EXPECT_EQ(settings->attributionDevKey, kDevKey);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "\"mediationSdkKey\""));
  EXPECT_FALSE(LogHolds("short-secret-key"));
}

TEST_F(SdkSettingsScenarioTest, TheSettingsPathComesFromTheCommandLineOrTheEnvironment) {
  ::setenv(SdkSettings::kEnvironmentVariable, "/etc/kel/sdk.json", 1);
  // The argument wins over the variable, an empty argument falls back to it, and with neither the
  // path is empty. The variable belongs to the whole process, hence the unsetenv before the last
  // case.
  EXPECT_EQ(SdkSettings::PathFrom("/home/me/sdk.json"), "/home/me/sdk.json");
  EXPECT_EQ(SdkSettings::PathFrom(""), "/etc/kel/sdk.json");
  ::unsetenv(SdkSettings::kEnvironmentVariable);
  EXPECT_TRUE(SdkSettings::PathFrom("").empty());
  // The committed example is complete and loads.
  EXPECT_TRUE(
      SdkSettings::LoadFile(std::filesystem::path(KEL_CONTENT_DIR) / ".." / "config" / "sdk-settings.example.json")
          .has_value());
}

TEST_F(SdkSettingsScenarioTest, ABadScenarioIsRefusedNamingTheFileAndChangesNothing) {
  // The twenty extra brackets are balanced, so this is well-formed JSON and has to be refused for
  // its structure, not its syntax.
  std::string deep =
      "{\"mediation\":{\"outcomes\":{\"Load:BANNER\":[" + std::string(20, '[') + std::string(20, ']') + "]}}}";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"broken", "{\"mediation\": {\"outcomes\": "},
      {"kind", "{\"mediation\":{\"outcomes\":{\"Load:BANNER\":[\"sometimes\"]}}}"},
      {"delay", "{\"mediation\":{\"outcomes\":{\"Load:BANNER\":[{\"kind\":\"success\",\"delayFrames\":-1}]}}}"},
      {"section", "{\"mediation\":{\"outcomes\":{\"Load:BANNER\":[\"error\"]}},\"ads\":{}}"},
      {"deep", deep},
  };
  for (const Case& c : cases) {
    LogCapture().Clear();
    WriteContent(std::string("sdk/scenarios/") + c.name + ".json", c.text);
    // Load takes the bare name and forms the path itself, which is why the error is matched
    // against the full sdk/scenarios path.
    EXPECT_FALSE(SdkScenario::Load(c.name).has_value()) << c.name;
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, std::string("sdk/scenarios/") + c.name + ".json")) << c.name;
  }
  // A name that climbs out of the scenario folder must give no scenario either.
  EXPECT_FALSE(SdkScenario::Load("../../etc/passwd").has_value());
  EXPECT_FALSE(SdkScenario::Load("absent").has_value());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "sdk/scenarios/absent.json"));
  // None of the refused loads may have queued an outcome. Loading only returns a scenario; handing
  // it to the services is the separate Apply step.
  EXPECT_EQ(SdkServices::Get().MediationFake().Script().Pending("Load:BANNER"), 0);
}

// Plays the committed demo scenario through every stand-in the way the game's start-up and ad
// layer call them, then reads the whole log.
TEST_F(SdkSettingsScenarioTest, AFullScenarioRunLogsNoKeyTokenOrDeviceId) {
  auto settings = SdkSettings::LoadFile(WriteFile("sdk.json", SettingsJson()));
  ASSERT_TRUE(settings.has_value());
  auto& services = SdkServices::Get();
  services.SetSettings(*settings);
  auto scenario = SdkScenario::Load("ads_demo");
  ASSERT_TRUE(scenario.has_value());
  scenario->Apply(services);
  const SdkSettings& s = services.Settings();

  std::string token;
  services.Push()->TokenReceived() += [&](const TokenReceivedEventArgs& args) { token = args.token; };
  bool consentDone = false;
  // The form is requested only when the update brought no error. Either path ends the wait, so the
  // status check after the loop is what tells success from failure.
  services.Consent()->Update({false}, [&](std::optional<FormError> error) {
    if (error)
      consentDone = true;
    else
      services.Consent()->LoadAndShowConsentFormIfRequired([&](std::optional<FormError>) { consentDone = true; });
  });
  // Waiting for the worker first lets its results reach the main-thread queue, which the frame
  // then drains. The limit of 200 frames turns a missing answer into a failed assertion instead of
  // a hang.
  for (int i = 0; i < 200 && !consentDone; ++i) {
    services.Dispatcher().WaitForWorker();
    StepFrames(1);
  }
  ASSERT_TRUE(consentDone);
  EXPECT_EQ(services.Consent()->GetConsentStatus(), ConsentStatus::Obtained);

  struct Listener final : IConversionDataListener {
    std::string data;
    void onConversionDataSuccess(const std::string& conversionData) override { data = conversionData; }
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
  };
  auto listener = std::make_shared<Listener>();
  services.Attribution()->InitSdk(s.attributionDevKey, s.attributionAppId, listener);
  services.Attribution()->SetCustomerUserId(kDeviceId);
  services.Attribution()->StartSdk();
  services.Analytics()->SetUserId(kDeviceId);
  auto mediation = services.Mediation();
  mediation->SetSdkKey(s.mediationSdkKey);
  mediation->SetUserId(Engine::Application::Device().deviceUniqueIdentifier);
  bool initialised = false;
  // Subscribed before InitializeSdk so that the event cannot be missed.
  mediation->OnSdkInitializedEvent() += [&](const MediationSdkConfiguration&) { initialised = true; };
  services.Bidding()->Initialize(s.biddingAppId);
  mediation->InitializeSdk();
  auto bid = services.Bidding()->CreateBannerRequest(s.biddingBannerSlotId, 320, 50);
  bid->Start();
  mediation->CreateBanner(s.mediationBannerUnitId, MediationViewPosition::BottomCenter);
  // The interstitial unit is listed twice on purpose of the script: outcomes are queued per
  // operation and format, so each load takes its own answer. Readiness is checked only after both.
  for (auto [format, unit] : {std::pair{MediationAdFormat::Interstitial, s.mediationInterstitialUnitId},
                              std::pair{MediationAdFormat::Interstitial, s.mediationInterstitialUnitId},
                              std::pair{MediationAdFormat::Rewarded, s.mediationRewardedVideoUnitId},
                              std::pair{MediationAdFormat::AppOpen, s.mediationAppOpenUnitId},
                              std::pair{MediationAdFormat::MRec, s.mediationMrecUnitId}}) {
    mediation->Load(format, unit);
  }
  services.MobileAds()->LoadAppOpenAd(s.secondaryAppOpenUnitId, {}, {});
  auto banner =
      services.MobileAds()->CreateBannerView(s.secondaryCollapsibleBannerUnitId, {320, 50, true}, AdPosition::Bottom);
  banner->LoadAd(AdRequest{{{"collapsible", "bottom"}}});
  // No single flag covers all the requests above, so a fixed number of frames gives them time to
  // answer.
  for (int i = 0; i < 300; ++i) {
    services.Dispatcher().WaitForWorker();
    StepFrames(1);
  }
  EXPECT_TRUE(initialised);
  for (auto [format, unit] : {std::pair{MediationAdFormat::Interstitial, s.mediationInterstitialUnitId},
                              std::pair{MediationAdFormat::Rewarded, s.mediationRewardedVideoUnitId}}) {
    EXPECT_TRUE(mediation->IsReady(format, unit)) << ToString(format);
    mediation->Show(format, unit, "Gameplay");
  }
  for (int i = 0; i < 10; ++i) {
    services.Dispatcher().WaitForWorker();
    StepFrames(1);
  }
  EXPECT_EQ(token, "scenario-push-token");
  EXPECT_EQ(services.Journal().CallbackCount("Mediation", "INTERSTITIAL.OnAdRevenuePaid"), 1);
  EXPECT_EQ(services.Journal().CallbackCount("Mediation", "REWARDED.OnAdReceivedReward"), 0)
      << "the scenario cancels it";
  EXPECT_EQ(listener->data, "{\"af_status\":\"Organic\",\"is_first_launch\":\"true\"}");

  // Everything was handed over, and nothing before the consent result...
  const auto resolved = services.ConsentFake().ConsentResolvedAt();
  // Zero would make the "before consent" checks below pass without testing anything, as no entry
  // could come before it.
  ASSERT_GT(resolved, 0u);
  for (const std::string& secret : {std::string(kDeviceId), s.mediationSdkKey, s.attributionDevKey}) {
    // UINT64_MAX as the bound takes in the whole journal, proving that the value was passed at
    // all. Only then does the empty result for the span before consent mean something.
    EXPECT_TRUE(services.Journal().CallsWithArgumentBefore(secret, UINT64_MAX).size() > 0) << secret;
    EXPECT_TRUE(services.Journal().CallsWithArgumentBefore(secret, resolved).empty()) << secret;
  }
  // ...and the log holds none of it.
  for (const std::string& secret :
       {std::string(kDevKey), std::string(kSdkKey), std::string(kBiddingApp), std::string(kSlot),
        std::string(kDeviceId), token, s.mediationInterstitialUnitId, s.secondaryCollapsibleBannerUnitId}) {
    EXPECT_FALSE(LogHolds(secret)) << secret;
  }
  // Shows that the calls were logged by name, so the absence checks above did not pass merely
  // because the log was empty.
  EXPECT_TRUE(LogCapture().Contains("[Sdk] Mediation.SetSdkKey"));
}

}  // namespace
