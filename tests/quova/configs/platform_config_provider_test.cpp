/*
 * Drives a remote config provider through whole app starts against a scripted fake service.
 * Setting defaults first loads stored preferences into the game's blueprint, then hands the result
 * to the service as its defaults; a successful fetch refreshes the blueprint and stores the new
 * values for the next start. The service answers on later frames, so tests step frames until a
 * task ends and then compare the blueprint, the service, the preferences and the raised events.
 * The order matters: preferences must be written before the defaults are set, and a fetch made
 * before that has no blueprint to update.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/application.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/prefs.hpp"
#include "engine/sdk/analytics/fake_remote_config.hpp"
#include "quova/configs/platform/platform_config_provider.hpp"
#include "quova/configs/platform/platform_config_value.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Engine::Prefs;
using Engine::Sdk::ConfigValue;
using Engine::Sdk::FakeRemoteConfig;
using Engine::Sdk::FetchFailureReason;
using Engine::Sdk::ValueSource;
using Quova::Configs::ConfigBlueprint;
using Quova::Configs::ConfigFetchError;
using Quova::Configs::PlayPrefCache;
using Quova::Configs::Platform::PlatformConfigProvider;
using Quova::Configs::Platform::PlatformConfigValue;

class ConfigProviderTest : public TestSupport::QuovaTest {
 protected:
  void SetUp() override {
    TestSupport::QuovaTest::SetUp();
    // The queue is reached through static calls, so work left over from an earlier test could
    // otherwise run in this one.
    Engine::MainThreadQueue::Clear();
    StartApp();
  }
  void TearDown() override {
    provider.reset();
    service.reset();
    Engine::MainThreadQueue::Clear();
    TestSupport::QuovaTest::TearDown();
  }

  // One start of the game: a fresh service and provider, the game's declarations.
  void StartApp() {
    // Neither preferences nor the success and error counters are touched here. That lets a second
    // call stand for the next launch, but a test that wants clean counts must reset them itself.
    service = std::make_shared<FakeRemoteConfig>();
    provider = std::make_unique<PlatformConfigProvider>(std::make_shared<PlayPrefCache>(), service);
    provider->OnFetchSuccess() += [this] { ++successes; };
    provider->OnFetchError() += [this](ConfigFetchError error) { errors.push_back(error); };
    blueprint = std::make_shared<ConfigBlueprint>();
    blueprint->SetInt("ads_level", 5).SetFloat("cooldown", 0.1f).SetString("store", "a").SetBool("rate", true);
  }

  // Gives the service up to ten frames to answer. A failed ASSERT leaves just this helper, so the
  // calling test carries on with the failure recorded.
  void Await(const Engine::Task<>& task) {
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
  }

  std::shared_ptr<FakeRemoteConfig> service;
  std::unique_ptr<PlatformConfigProvider> provider;
  std::shared_ptr<ConfigBlueprint> blueprint;
  int successes = 0;
  std::vector<ConfigFetchError> errors;
};

// What the fake service is told to answer; None means that Fetch is not called at all.
enum class Outcome { None, Success, Throttled, Pending, Error, Invalid };

struct LifecycleCase {
  const char* name;
  std::optional<int> storedRate;  // a preference written before the start
  Outcome fetch;
  int adsLevel;  // blueprint and service after everything
  bool rate;
  // Empty means that no preference may exist under this key afterwards.
  std::optional<int> storedAdsLevel;
  int successes;
  std::vector<ConfigFetchError> errors;
};

TEST_F(ConfigProviderTest, LifecycleTable) {
  // Every row declares ads_level 5 and rate true. The success row alone moves them to 7 and false
  // and leaves a stored preference; the last two rows show a stored rate of 2 reading as false and
  // 1 as true.
  const LifecycleCase cases[] = {
      {"fresh install", std::nullopt, Outcome::None, 5, true, std::nullopt, 0, {}},
      {"fetched value", std::nullopt, Outcome::Success, 7, false, 7, 1, {}},
      {"throttled fetch", std::nullopt, Outcome::Throttled, 5, true, std::nullopt, 0, {ConfigFetchError::Throttle}},
      {"failed fetch", std::nullopt, Outcome::Error, 5, true, std::nullopt, 0, {ConfigFetchError::Error}},
      {"invalid fetch", std::nullopt, Outcome::Invalid, 5, true, std::nullopt, 0, {ConfigFetchError::Invalid}},
      {"pending fetch", std::nullopt, Outcome::Pending, 5, true, std::nullopt, 0, {}},
      {"stored bool 2", 2, Outcome::None, 5, false, std::nullopt, 0, {}},
      {"stored bool 1", 1, Outcome::None, 5, true, std::nullopt, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one fixture, so what the previous row stored and counted has to go before the
    // app starts again.
    Prefs::DeleteAll();
    successes = 0;
    errors.clear();
    StartApp();
    // Has to come before the defaults are set, since that is when stored preferences are read.
    if (c.storedRate) Prefs::SetInt("rate", *c.storedRate);

    Await(provider->SetDefaultValues(blueprint));
    // The source is Default even when a row had a stored preference, because stored values reach
    // the service as defaults.
    EXPECT_EQ(service->GetValue("ads_level").Source(), ValueSource::Default);
    EXPECT_EQ(provider->GetValue("ads_level")->Int(), 5);
    EXPECT_EQ(provider->GetValue("rate")->Boolean(), c.storedRate ? *c.storedRate == 1 : true);

    switch (c.fetch) {
      case Outcome::None:
        break;
      case Outcome::Success:
        service->ScriptNextFetchSuccess({{"ads_level", 7}, {"rate", false}});
        break;
      case Outcome::Throttled:
        service->ScriptNextFetchThrottled();
        break;
      case Outcome::Pending:
        service->ScriptNextFetchPending();
        break;
      case Outcome::Error:
        service->ScriptNextFetchFailure(FetchFailureReason::Error);
        break;
      case Outcome::Invalid:
        service->ScriptNextFetchFailure(FetchFailureReason::Invalid);
        break;
    }
    // Await demands success even for throttled, failed and pending fetches: the task reports that
    // the fetch is over, while the outcome arrives through the events.
    if (c.fetch != Outcome::None) Await(provider->Fetch());

    EXPECT_EQ(blueprint->GetInt("ads_level"), c.adsLevel);
    EXPECT_EQ(provider->GetValue("ads_level")->Int(), c.adsLevel);
    EXPECT_EQ(blueprint->GetBool("rate"), c.rate);
    // Setting defaults alone stores nothing, so a preference here must come from the fetch.
    EXPECT_EQ(Prefs::HasKey("ads_level"), c.storedAdsLevel.has_value());
    if (c.storedAdsLevel) {
      EXPECT_EQ(Prefs::GetInt("ads_level"), *c.storedAdsLevel);
    }
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(ConfigProviderTest, FetchedValuesAreThoseOfTheNextStartBeforeAnyFetch) {
  Await(provider->SetDefaultValues(blueprint));
  // One new value for each of the four types, all different from the declared ones.
  service->ScriptNextFetchSuccess({{"ads_level", 7}, {"cooldown", 2.25f}, {"store", "b"}, {"rate", false}});
  Await(provider->Fetch());

  // The engine writes stored preferences when the application quits; the next process starts
  // from the file alone.
  Engine::Application::QueueQuit();
  // The queued quit needs a frame to run, and must do so before the preferences are reset below.
  StepFrames(1);
  Prefs::Reset();
  StartApp();

  Await(provider->SetDefaultValues(blueprint));
  EXPECT_EQ(blueprint->GetInt("ads_level"), 7);
  EXPECT_EQ(blueprint->GetFloat("cooldown"), 2.25f);
  EXPECT_EQ(blueprint->GetString("store"), "b");
  EXPECT_FALSE(blueprint->GetBool("rate"));
  // The stored 7 has replaced the declared 5 on its way to the new service, which holds it as
  // text.
  EXPECT_EQ(service->GetValue("ads_level").AsString(), "7");
  EXPECT_EQ(service->GetValue("ads_level").Source(), ValueSource::Default);
  EXPECT_EQ(provider->GetValue("cooldown")->Float(), 2.25f);
  EXPECT_EQ(provider->GetValue("rate")->String(), "false");
  // The new service was never asked to fetch, so the values can only have come from preferences.
  EXPECT_EQ(service->CallCount("FetchAndActivateAsync"), 0);
}

TEST_F(ConfigProviderTest, FloatsKeepTheirValueThroughTheServiceText) {
  Await(provider->SetDefaultValues(blueprint));
  // The float 0.1f widened to double is about 0.10000000149, so the text must be made from the
  // float's own shortest form to read "0.1".
  EXPECT_EQ(service->GetValue("cooldown").AsString(), "0.1");
  EXPECT_EQ(provider->GetValue("cooldown")->Float(), 0.1f);
}

TEST_F(ConfigProviderTest, SetDefaultsRaisesCompletionAndFailsForAKeyUnderTwoTypes) {
  int completions = 0;
  provider->OnSetDefaultComplete() += [&] { ++completions; };
  const auto task = provider->SetDefaultValues(blueprint);
  EXPECT_FALSE(task.IsCompleted());  // the service answers on a later frame
  Await(task);
  EXPECT_EQ(completions, 1);
  // Compares pointers: the provider keeps the caller's blueprint itself, which is why later
  // refreshes show up in it.
  EXPECT_EQ(provider->DefaultConfig(), blueprint);

  // A stored 9 against a declared 5 makes it visible whether loading took place before the
  // failure.
  Prefs::SetInt("ads_level", 9);
  auto clash = std::make_shared<ConfigBlueprint>();
  clash->SetInt("ads_level", 5).SetBool("ads_level", true);
  const auto failed = provider->SetDefaultValues(clash);
  // The error is held in the task instead of leaving the call, and it is there without a frame
  // being stepped.
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.GetResult(), std::invalid_argument);
  EXPECT_EQ(clash->GetInt("ads_level"), 9);  // the cache was loaded before the export failed
  EXPECT_EQ(completions, 1);
}

TEST_F(ConfigProviderTest, ValuesConvertByTheServiceRulesWithThirtyTwoBitNarrowing) {
  // Integers keep their low 32 bits: 4294967301 is 2^32 + 5 and gives 5, while -4294967297 is
  // -2^32 - 1 and gives -1. 1e39 lies beyond the largest float, about 3.4e38, and becomes
  // infinity.
  service->ScriptNextFetchSuccess(
      {{"big", std::int64_t{4294967301}}, {"negative", std::int64_t{-4294967297}}, {"huge", 1e39}, {"word", "yes"}});
  Await(provider->Fetch());
  EXPECT_EQ(provider->GetValue("big")->Int(), 5);
  EXPECT_EQ(provider->GetValue("negative")->Int(), -1);
  EXPECT_EQ(provider->GetValue("huge")->Float(), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(provider->GetValue("word")->Boolean());
  // The same text may be true as a bool and still 0 as an int, because it holds no number.
  EXPECT_EQ(provider->GetValue("word")->Int(), 0);

  // A key nobody ever declared or fetched reads as the service's unknown value.
  const auto unknown = provider->GetValue("never_heard_of");
  EXPECT_EQ(unknown->Int(), 0);
  EXPECT_EQ(unknown->Float(), 0.0f);
  EXPECT_EQ(unknown->String(), "");
  EXPECT_FALSE(unknown->Boolean());
  EXPECT_EQ(PlatformConfigValue(ConfigValue("-1e39", ValueSource::Remote)).Float(),
            -std::numeric_limits<float>::infinity());
}

TEST_F(ConfigProviderTest, AFetchBeforeTheDefaultsHasNoBlueprintToRefresh) {
  service->ScriptNextFetchSuccess({{"ads_level", 7}});
  Await(provider->Fetch());
  // Success is still raised and the service still serves the 7; just the blueprint refresh and the
  // storing are left out.
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(provider->GetValue("ads_level")->Int(), 7);
  EXPECT_FALSE(Prefs::HasKey("ads_level"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "no default config set"));
}

TEST_F(ConfigProviderTest, ContinuationsRunOnTheMainThreadWhenTheServiceAnswersFromAWorker) {
  Await(provider->SetDefaultValues(blueprint));
  // Switched after the defaults are in place, so that the fetch alone is answered from a worker.
  service->SetDelivery(FakeRemoteConfig::Delivery::WorkerThread);
  service->ScriptNextFetchSuccess({{"ads_level", 8}});
  bool onMain = false;
  provider->OnFetchSuccess() += [&] { onMain = Engine::MainThreadQueue::IsMainThread(); };
  const auto task = provider->Fetch();
  // Lets the worker deliver its answer first; the frames stepped by Await then run the
  // continuation on the main thread.
  service->WaitForWorkers();
  Await(task);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(Prefs::GetInt("ads_level"), 8);
}

TEST_F(ConfigProviderTest, DestroyingTheProviderDuringAFetchStillCompletesItsTask) {
  Await(provider->SetDefaultValues(blueprint));
  service->ScriptNextFetchSuccess({{"ads_level", 7}});
  const auto task = provider->Fetch();
  provider.reset();
  Await(task);
  // The task ends normally, but with the provider gone no event is raised and nothing is stored.
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(Prefs::HasKey("ads_level"));
}

// A service whose fetch cannot even start.
class RefusingService final : public Engine::Sdk::IRemoteConfig {
 public:
  explicit RefusingService(std::function<void()> fail) : fail_(std::move(fail)) {}
  // This and the next two drop their callbacks, so a task waiting for one of them would not
  // finish; the tests using this class call Fetch alone.
  void SetDefaultsAsync(Engine::Sdk::RemoteConfigDefaults, std::function<void()>) override {}
  void FetchAsync(std::chrono::seconds, std::function<void(bool)>) override {}
  void ActivateAsync(std::function<void(bool)>) override {}
  // Throws inside the starting call itself, before there is an answer to wait for.
  void FetchAndActivateAsync(std::function<void(bool)>) override { fail_(); }
  ConfigValue GetValue(std::string_view) const override { return {}; }
  std::vector<std::string> GetKeys() const override { return {}; }
  Engine::Sdk::ConfigInfo Info() const override { return {}; }

 private:
  std::function<void()> fail_;
};

TEST_F(ConfigProviderTest, AnOutOfRangeErrorStartingAFetchIsLoggedOthersReachTheCaller) {
  PlatformConfigProvider outOfRange(std::make_shared<PlayPrefCache>(), std::make_shared<RefusingService>([] {
                                      throw std::out_of_range("minimum fetch interval");
                                    }));
  const auto task = outOfRange.Fetch();
  // The out_of_range error ends in the log, and the caller sees a fetch that finished normally.
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(LogCapture().Contains("minimum fetch interval"));

  PlatformConfigProvider broken(std::make_shared<PlayPrefCache>(),
                                std::make_shared<RefusingService>([] { throw std::runtime_error("no service"); }));
  // Covers the whole expression, so it holds whether the error leaves Fetch directly or is
  // rethrown by Forget.
  EXPECT_THROW(broken.Fetch().Forget(), std::runtime_error);
}

TEST(ConfigFetchErrorTest, FailureReasonsMapOntoFetchErrors) {
  using Engine::Sdk::FetchFailureReason;
  EXPECT_EQ(PlatformConfigProvider::ParseFetchError(FetchFailureReason::Invalid), ConfigFetchError::Invalid);
  EXPECT_EQ(PlatformConfigProvider::ParseFetchError(FetchFailureReason::Throttled), ConfigFetchError::Throttle);
  EXPECT_EQ(PlatformConfigProvider::ParseFetchError(FetchFailureReason::Error), ConfigFetchError::Error);
  // 7 equals none of the reasons above and takes the fallback.
  EXPECT_EQ(PlatformConfigProvider::ParseFetchError(static_cast<FetchFailureReason>(7)),
            ConfigFetchError::Unidentified);
}

}  // namespace
