#include "games/game_context/game_context.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "games/ads/ad_messages.hpp"
#include "games/ads/null_adapters.hpp"
#include "games/editor_ads/editor_interstitial_adapter.hpp"
#include "games/messages/game_messages.hpp"
#include "tests/games/game_context/game_context_test_support.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace GamesTests {
namespace {

using Engine::Sdk::MediationAdFormat;
using Engine::Sdk::SdkOutcome;
using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;

// The whole start-up on a phone, read back from the SDK journal as one sequence: update check,
// attribution set up, consent asked and answered, only then the player's ids, the attribution
// start, the second network, mediation told the consent found, and the ad formats in slot order.
TEST_F(GameContextTest, DeviceStartUpRunsItsStepsInOrderAndSetsInitializedLast) {
  int adsPublished = 0;
  auto subscription = AsyncMessageBus::Default().Subscribe<Games::Ads::InitAdCompleted>(
      [&](const Games::Ads::InitAdCompleted&, Engine::CancellationToken) {
        ++adsPublished;
        EXPECT_FALSE(context->IsInitialized());
        return CompletedTask();
      });
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_TRUE(c.HasUserConsent());

  const std::vector<std::pair<std::string, std::string>> order{
      {"AppUpdate.GetAppUpdateInfo", ""},
      {"Attribution.InitSdk", std::string(kDevKey) + "|"},
      {"Consent.Update", ""},
      {"Consent.LoadAndShowConsentFormIfRequired", ""},
      {"Attribution.SetCustomerUserId", kPublisherDeviceId},
      {"Analytics.SetUserId", kPublisherDeviceId},
      {"Attribution.StartSdk", ""},
      {"MobileAds.Initialize", ""},
      {"Mediation.SetHasUserConsent", "true"},
      {"Mediation.SetVerboseLogging", Games::GameContext::VerboseSdkLogging() ? "true" : "false"},
      {"Mediation.SetSdkKey", kMediationKey},
      {"Mediation.SetUserId", kEngineDeviceId},
      {"Mediation.InitializeSdk", ""},
      {"Mediation.CreateBanner", ""},
      {"Mediation.Load", "INTERSTITIAL|inter-unit"},
      {"Mediation.CreateMRec", ""},
      {"Mediation.Load", "APPOPEN|aoa-unit"},
      {"Mediation.Load", "REWARDED|reward-unit"},
  };
  long previous = -1;
  for (const auto& [name, arguments] : order) {
    const long at = IndexOf(name, arguments);
    EXPECT_GT(at, previous) << name << " " << arguments;
    previous = std::max(previous, at);
  }
  const auto consentKnown = Sdk().ConsentFake().ConsentResolvedAt();
  ASSERT_GT(consentKnown, 0u);
  EXPECT_TRUE(Sdk().Journal().CallsWithArgumentBefore(kPublisherDeviceId, consentKnown).empty());
  EXPECT_TRUE(Sdk().Journal().CallsWithArgumentBefore(kEngineDeviceId, consentKnown).empty());
  EXPECT_EQ(adsPublished, 1);
  EXPECT_EQ(appOpen->loadAds, 1);
  EXPECT_EQ(c.CollapsibleBanner() == Games::Ads::NullCollapsible::Instance(), false);
  // The stores, levels and save exist once the flag is set, and the keys never reach the log.
  EXPECT_TRUE(c.CurrencyRepository() && c.CurrencyConsumer() && c.LevelRepository() && c.SaveManager());
  EXPECT_EQ(c.CurrencyRepository()->GetCurrencyName(Kel::EventSystem::CurrencyType::Hint), "Hint");
  EXPECT_FALSE(LogCapture().Contains(kMediationKey));
  EXPECT_FALSE(LogCapture().Contains(kDevKey));
  EXPECT_FALSE(LogCapture().Contains(kPublisherDeviceId));
}

// The first context is the one of the run: a second one (a later scene's) removes its own
// object, so start-up runs once; the session is counted before anything reads it, and a Hindi
// culture is noticed.
TEST_F(GameContextTest, OneContextPerRunCountsTheSessionOnce) {
  auto facts = Engine::Application::Device();
  facts.cultureName = "hi-IN";
  Engine::Application::SetDevice(facts);
  auto& c = MakeContext();
  EXPECT_EQ(c.GameSession()->SessionCount(), 1);
  EXPECT_TRUE(c.IsUsingHindiLanguage());
  auto second = Engine::SceneObject::Create("LaterContext");
  second->AddComponent<Games::GameContext>();
  StepFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(c.GameSession()->SessionCount(), 1);
  EXPECT_EQ(Kel::SceneManagement::BaseContext::Instance().TryGet(), &c);
}

// Inside the editor: no update check, no ad SDK, the debug container with the editor's
// interstitial, the null collapsible banner, and no ads-initialised message.
TEST_F(GameContextTest, EditorStartUpUsesTheDebugAdsAndTouchesNoAdSdk) {
  UsePlatform(Engine::RuntimePlatform::LinuxEditor);
  int adsPublished = 0;
  auto subscription = AsyncMessageBus::Default().Subscribe<Games::Ads::InitAdCompleted>(
      [&](const Games::Ads::InitAdCompleted&, Engine::CancellationToken) {
        ++adsPublished;
        return CompletedTask();
      });
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_EQ(c.Ads(), std::static_pointer_cast<Games::Ads::IAdAdapter>(Games::Ads::DebugAdAdapter::Instance()));
  EXPECT_EQ(c.Ads()->Interstitial(),
            std::static_pointer_cast<Games::Ads::IInterstitialAdapter>(Games::EditorInterstitialAdapter::Instance()));
  EXPECT_EQ(c.CollapsibleBanner(),
            std::static_pointer_cast<Games::Ads::ICollapsible>(Games::Ads::NullCollapsible::Instance()));
  EXPECT_EQ(Sdk().Journal().Calls("AppUpdate").size(), 0u);
  EXPECT_EQ(Sdk().Journal().Calls("Mediation").size(), 0u);
  EXPECT_EQ(Sdk().Journal().Calls("MobileAds").size(), 0u);
  EXPECT_EQ(adsPublished, 0);
}

// Whatever keeps consent from being given, no identifier of the player reaches any SDK, the
// mediation SDK is told "no consent", and start-up still completes.
TEST_F(GameContextTest, WithoutConsentNoIdentifierIsHandedOutAndStartUpGoesOn) {
  struct Case {
    const char* name;
    const char* key;
    SdkOutcome outcome;
  };
  const std::vector<Case> cases{
      {"form closed", "Form", SdkOutcome::UserCancel()},
      {"form error", "Form", SdkOutcome::Error(3, "form broke")},
      {"update error", "Update", SdkOutcome::Error(2, "no network")},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Engine::Player::Reset();
    Prepare();
    Sdk().ConsentFake().Script().Push(testCase.key, testCase.outcome);
    auto& c = MakeContext();
    auto boot = BootSteps(c);
    StepUntil(boot, 30.0);
    ASSERT_TRUE(boot.IsCompletedSuccessfully());
    EXPECT_TRUE(c.IsInitialized());
    EXPECT_FALSE(c.HasUserConsent());
    EXPECT_TRUE(CallsWith(kPublisherDeviceId).empty());
    EXPECT_TRUE(CallsWith(kEngineDeviceId).empty());
    EXPECT_EQ(Sdk().Journal().CallCount("Mediation", "SetUserId"), 0);
    EXPECT_GE(IndexOf("Mediation.SetHasUserConsent", "false"), 0);
    if (testCase.outcome.kind == SdkOutcome::Kind::Error) {
      EXPECT_TRUE(LogCapture().Contains("[UMP] "));
    }
  }
}

// The age-of-consent tag follows the stored answer; without one the request is tagged under age.
TEST_F(GameContextTest, TheAgeOfConsentTagFollowsTheStoredAnswer) {
  for (const auto& [stored, expected] :
       std::vector<std::pair<int, const char*>>{{-1, "underAge=true"}, {0, "underAge=false"}, {1, "underAge=true"}}) {
    Engine::Player::Reset();
    Prepare();
    if (stored >= 0) Engine::Prefs::SetInt(Games::GameContext::kUnderAgeOfConsentKey, stored);
    auto& c = MakeContext();
    auto boot = BootSteps(c);
    StepUntil(boot, 30.0);
    EXPECT_GE(IndexOf("Consent.Update", expected), 0) << stored;
    Engine::Prefs::DeleteKey(Games::GameContext::kUnderAgeOfConsentKey);
  }
}

// A push token is stored at once and never written to the log.
TEST_F(GameContextTest, APushTokenIsStoredAndNotLogged) {
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(c.IsInitialized());
  const std::string token = "push-token-secret-123";
  Sdk().PushFake().DeliverToken(token);
  StepFrames(2);
  EXPECT_EQ(Engine::Prefs::GetString("PushToken"), token);
  EXPECT_TRUE(LogCapture().Contains("Received Registration Token"));
  EXPECT_FALSE(LogCapture().Contains(token));
}

// Pause and focus before the end of start-up change nothing; afterwards a pause stops the clock
// and publishes GamePaused, a resume restarts it and publishes GameResumed.
TEST_F(GameContextTest, PauseBeforeInitialisationIsIgnoredAndAfterItIsPublished) {
  std::vector<std::string> heard;
  std::vector<std::shared_ptr<Engine::IDisposable>> subscriptions{
      AsyncMessageBus::Default().Subscribe<Games::GamePaused>([&](const Games::GamePaused&, Engine::CancellationToken) {
        heard.emplace_back("paused");
        return CompletedTask();
      }),
      AsyncMessageBus::Default().Subscribe<Games::GameResumed>(
          [&](const Games::GameResumed&, Engine::CancellationToken) {
            heard.emplace_back("resumed");
            return CompletedTask();
          })};
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepSeconds(1.0);
  ASSERT_FALSE(c.IsInitialized());
  Engine::Application::QueuePause(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(heard.empty());
  Engine::Application::QueuePause(false);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(c.IsInitialized());

  Engine::Application::QueuePause(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
  Engine::Application::QueuePause(false);
  StepFrames(1);
  EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(heard, (std::vector<std::string>{"paused", "resumed"}));
}

// A publisher SDK that never reports ready holds start-up for the bounded wait only (simulated
// clock), with the time-out logged; start-up then ends as usual.
TEST_F(GameContextTest, APublisherSdkThatNeverReportsReadyDoesNotHoldStartUpForEver) {
  publisher->initComplete = false;
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepSeconds(9.0);
  EXPECT_EQ(IndexOf("Attribution.InitSdk"), -1);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "did not report ready within 10 s"));
}

// Mediation and the second network that never finish their own start-up are given up on after
// their time-outs, each logged, and start-up completes.
TEST_F(GameContextTest, AdSdksThatNeverAnswerTimeOutAndStartUpGoesOn) {
  Sdk().MediationFake().Script().Push("Initialize", SdkOutcome::NeverAnswers());
  Sdk().MobileAdsFake().Script().Push("Initialize", SdkOutcome::NeverAnswers());
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 60.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "second ad network did not finish its start-up"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "mediation SDK did not finish its start-up"));
}

// The update flow: success shows nothing, a cancel shows the "Info" text, a failure the "Error"
// text; the boot waits for a shown dialog to close.
TEST_F(GameContextTest, TheUpdateDialogMatchesHowTheUpdateEnded) {
  struct Case {
    const char* name;
    SdkOutcome outcome;
    const char* title;  // null: no dialog
    const char* content;
  };
  const std::vector<Case> cases{
      {"success", SdkOutcome::Success(), nullptr, nullptr},
      {"cancelled", SdkOutcome::UserCancel(), "Info", "New version has new levels. Please update next time :)"},
      {"failed", SdkOutcome::Error(1), "Error", "Update new version failed! You can try again later."},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Engine::Player::Reset();
    Prepare();
    Sdk().AppUpdateFake().Script().Push("GetAppUpdateInfo", SdkOutcome::Success("UpdateAvailable"));
    Sdk().AppUpdateFake().Script().Push("StartUpdate", testCase.outcome);
    auto& c = MakeContext();
    auto check = c.CheckForUpdate();
    StepFrames(5);
    auto dialogs = c.GetSceneObject().GetComponentsInChildren<VisualFlow::Services::NotificationOkDialog>(true);
    if (!testCase.title) {
      EXPECT_TRUE(check.IsCompletedSuccessfully());
      EXPECT_TRUE(dialogs.empty());
      EXPECT_FALSE(LogCapture().Contains("Update new version failed!"));
      continue;
    }
    EXPECT_FALSE(check.IsCompleted());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(LogCapture().Contains(std::string("[NotificationOkDialog] title ") + testCase.title));
    EXPECT_TRUE(LogCapture().Contains(std::string("[NotificationOkDialog] content ") + testCase.content));
    dialogs.front()->Hide();
    StepFrames(2);
    EXPECT_TRUE(check.IsCompletedSuccessfully());
  }
}

// A failing outside-service step is logged and start-up goes on without that service.
TEST_F(GameContextTest, AFailingOutsideServiceIsLoggedAndStartUpGoesOn) {
  struct ThrowingConsent final : Engine::Sdk::IUserMessagingPlatform {
    void Update(const Engine::Sdk::ConsentRequestParameters&,
                std::function<void(std::optional<Engine::Sdk::FormError>)>) override {
      throw std::runtime_error("consent SDK crashed");
    }
    void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<Engine::Sdk::FormError>)>) override {}
    Engine::Sdk::ConsentStatus GetConsentStatus() const override { return Engine::Sdk::ConsentStatus::Unknown; }
    bool CanRequestAds() const override { return false; }
  };
  Sdk().SetConsent(std::make_shared<ThrowingConsent>());
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_FALSE(c.HasUserConsent());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "[UMP] consent SDK crashed"));
}

// Service start-up out of order fails with a clear error and leaves the flag unset.
TEST_F(GameContextTest, InitServicesBeforeTheConfigurationFailsClearly) {
  auto& c = MakeContext();
  auto services = c.InitServices();
  StepUntil(services, 20.0);
  ASSERT_TRUE(services.IsFaulted());
  EXPECT_FALSE(c.IsInitialized());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "InitServices needs InitConfigService first"));
}

// Each paid impression gives one attribution revenue report and one analytics event with the
// five parameters in order.
TEST_F(GameContextTest, APaidImpressionIsReportedToAttributionAndAnalytics) {
  auto& c = MakeContext();
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  ASSERT_TRUE(c.IsInitialized());
  Sdk().MediationFake().DeliverCallback(MediationAdFormat::Interstitial, Engine::Sdk::MediationCallback::RevenuePaid,
                                        "inter-unit");
  StepFrames(2);
  EXPECT_EQ(Sdk().Journal().CallCount("Attribution", "LogAdRevenue"), 1);
  const auto events = Sdk().AnalyticsFake().Events("ad_impression_mediation");
  ASSERT_EQ(events.size(), 1u);
  const auto& p = events[0].parameters;
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0], (Engine::Sdk::AnalyticsParameter{"ad_platform", std::string("MediationNetwork")}));
  EXPECT_EQ(p[1].name, "ad_source");
  EXPECT_EQ(p[2], (Engine::Sdk::AnalyticsParameter{"ad_format", std::string("Interstitial")}));
  EXPECT_EQ(p[3], (Engine::Sdk::AnalyticsParameter{"currency", std::string("USD")}));
  EXPECT_EQ(p[4].name, "value");
  EXPECT_TRUE(std::holds_alternative<double>(p[4].value));
}

TEST(GameContextMrec, PositionIsCentredAbove115Units) {
  struct Case {
    float w, h, density, mw, mh;
    int x, y;
  };
  for (const auto& k : std::vector<Case>{{1080, 1920, 3, 300, 250, 30, 275},
                                         {1080, 1920, 3, 320, 50, 20, 475},
                                         {1081, 1920, 2, 300, 250, 121, 595}}) {
    const auto p = Games::GameContext::CalculateMrecPos(k.w, k.h, k.density, k.mw, k.mh);
    EXPECT_EQ(p.x, k.x);
    EXPECT_EQ(p.y, k.y);
  }
}

// A locale that writes decimals with a comma changes no number read during start-up.
struct CommaDecimal final : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(GameContextTest, NumbersReadDuringStartUpIgnoreACommaDecimalLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  Sdk().RemoteConfigFake().ScriptNextFetchSuccess(
      {{"ads_interval", Engine::Sdk::ConfigDefault(std::string("2.5"))},
       {"level_rate", Engine::Sdk::ConfigDefault(std::string("3, 1.000, 12"))}});
  auto& c = MakeContext();
  // Start-up puts the classic rules back; a plug-in that changes the locale again changes nothing.
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), '.');
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  auto boot = BootSteps(c);
  StepUntil(boot, 30.0);
  std::locale::global(previous);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(c.InterstitialCooldownSeconds(), 2.5f);
  EXPECT_TRUE(c.RateConfig()->HasLevel("3"));
  EXPECT_TRUE(c.RateConfig()->HasLevel("12"));
  EXPECT_FALSE(c.RateConfig()->HasLevel("1000"));
}

}  // namespace
}  // namespace GamesTests
