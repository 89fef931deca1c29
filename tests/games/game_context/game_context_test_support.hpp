#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "games/game_context/game_context.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/game_neighbour_fakes.hpp"

namespace GamesTests {

// A game context on a fresh object, with a ready publisher SDK, settings of recognisable values
// and no remote values (the built-in defaults apply). The platform is a phone unless
// a test says otherwise before MakeContext.
class GameContextTest : public GamesTest {
 protected:
  static constexpr const char* kPublisherDeviceId = "publisher-device-42";
  static constexpr const char* kEngineDeviceId = "engine-device-77";
  static constexpr const char* kMediationKey = "MEDIATION-KEY-not-for-logs";
  static constexpr const char* kDevKey = "ATTRIBUTIONDEVKEY12345";

  void SetUp() override {
    GamesTest::SetUp();
    Prepare();
  }
  // Also after an engine reset, for a table of cases in one test.
  void Prepare() {
    Engine::MainThreadQueue::Clear();
    UsePlatform(Engine::RuntimePlatform::Android);
    publisher = std::make_shared<TestSupport::RecordingPublisherSdk>();
    publisher->initComplete = true;
    publisher->deviceId = kPublisherDeviceId;
    auto& neighbours = Games::Neighbours::NeighbourServices::Get();
    neighbours.SetVarnelMain(publisher);
    neighbours.SetDeviceInfoRepo(publisher);
    appOpen = std::make_shared<TestSupport::RecordingAppOpenAdManager>();
    neighbours.SetAppOpenAdManager(appOpen);
    Engine::Sdk::SdkSettings settings;
    settings.attributionDevKey = kDevKey;
    settings.mediationSdkKey = kMediationKey;
    settings.biddingAppId = "bidding-app";
    settings.mediationBannerUnitId = "banner-unit";
    settings.mediationInterstitialUnitId = "inter-unit";
    settings.mediationRewardedVideoUnitId = "reward-unit";
    settings.mediationMrecUnitId = "mrec-unit";
    settings.mediationAppOpenUnitId = "aoa-unit";
    settings.secondaryAppOpenUnitId = "second-aoa-unit";
    settings.secondaryCollapsibleBannerUnitId = "collapsible-unit";
    Sdk().SetSettings(settings);
  }
  void TearDown() override {
    context = {};
    Engine::MainThreadQueue::Clear();
    GamesTest::TearDown();
  }

  static Engine::Sdk::SdkServices& Sdk() { return Engine::Sdk::SdkServices::Get(); }

  static void UsePlatform(Engine::RuntimePlatform platform) {
    auto facts = Engine::Application::Device();
    facts.platform = platform;
    facts.deviceUniqueIdentifier = kEngineDeviceId;
    Engine::Application::SetDevice(facts);
  }

  Games::GameContext& MakeContext() {
    auto object = Engine::SceneObject::Create("GameContext");
    context = object->AddComponent<Games::GameContext>();
    return *context;
  }

  static Engine::Task<> BootSteps(Games::GameContext& c) {
    co_await c.CheckForUpdate();
    co_await c.InitConfigService();
    co_await c.InitServices();
  }

  // Steps frames until the task ends or `seconds` of game time have passed.
  static void StepUntil(const Engine::Task<>& task, double seconds) {
    for (double t = 0; t < seconds && !task.IsCompleted(); t += kFrame) StepFrames(1);
  }

  // The journal's calls as "Service.Method", in order.
  static std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const auto& call : Sdk().Journal().Calls()) names.push_back(call.service + "." + call.method);
    return names;
  }
  // Position of the first "Service.Method" (arguments joined with '|' when given); -1 when absent.
  static long IndexOf(const std::string& name, const std::string& arguments = {}) {
    const auto calls = Sdk().Journal().Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].service + "." + calls[i].method != name) continue;
      std::string joined;
      for (const auto& argument : calls[i].arguments) joined += (joined.empty() ? "" : "|") + argument;
      if (arguments.empty() || joined == arguments) return static_cast<long>(i);
    }
    return -1;
  }
  // Calls anywhere in the journal that were handed `text` as an argument.
  static std::vector<Engine::Sdk::SdkCall> CallsWith(const std::string& text) {
    return Sdk().Journal().CallsWithArgumentBefore(text, UINT64_MAX);
  }

  std::shared_ptr<TestSupport::RecordingPublisherSdk> publisher;
  std::shared_ptr<TestSupport::RecordingAppOpenAdManager> appOpen;
  Engine::Ref<Games::GameContext> context;
};

}  // namespace GamesTests
