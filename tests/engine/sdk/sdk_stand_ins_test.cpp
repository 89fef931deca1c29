#include <gtest/gtest.h>

#include <thread>

#include "engine/core/application.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/task.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine::Sdk;
using Engine::MainThreadQueue;

// Sets Android as the platform because unscripted ad loads are filled there, so a test that only
// needs a loaded ad can do without a script. The player and the main-thread queue are cleared
// before the base fixture is torn down.
class SdkStandInTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    MainThreadQueue::BindToCurrentThread();
    SetPlatform(Engine::RuntimePlatform::Android);
  }
  void TearDown() override {
    Engine::Player::Reset();
    MainThreadQueue::Clear();
    TestSupport::EngineTest::TearDown();
  }
  static void SetPlatform(Engine::RuntimePlatform platform) {
    // Copies the current facts and changes the platform alone, so it can be called repeatedly
    // within a test without losing the other facts.
    Engine::DeviceFacts facts = Engine::Application::Device();
    facts.platform = platform;
    Engine::Application::SetDevice(facts);
  }
  static SdkServices& Services() { return SdkServices::Get(); }
  static std::vector<std::string> CallbackNames() {
    std::vector<std::string> out;
    for (const auto& entry : Services().Journal().Entries()) {
      if (entry.isCallback) out.push_back(entry.service + "." + entry.method);
    }
    return out;
  }
};

TEST_F(SdkStandInTest, CallbacksFromTheWorkerArriveOnTheMainThreadInOrderAndSubscriptionOrder) {
  Services().Dispatcher().SetDelivery(Delivery::WorkerThread);
  auto& mediation = Services().MediationFake();
  // One outcome for three loads: the first load takes error 204 and the other two get the
  // unscripted answer.
  mediation.Script().Push("Load:INTERSTITIAL", SdkOutcome::Error(204));
  auto& events = mediation.Events(MediationAdFormat::Interstitial);

  std::vector<std::string> heard;
  bool allOnMain = true;
  using Loaded = Engine::Event<const std::string&, const MediationAdInfo&>::Handler;
  // Declared before it is assigned because the lambda captures it by reference and needs the
  // finished handler to remove itself.
  Loaded once;
  once = Loaded([&](const std::string& unit, const MediationAdInfo&) {
    heard.push_back("once:" + unit);
    events.OnAdLoadedEvent.Remove(once);  // leaving during a raise affects the next raise only
  });
  events.OnAdLoadedEvent += once;
  events.OnAdLoadedEvent += [&](const std::string& unit, const MediationAdInfo&) {
    allOnMain = allOnMain && MainThreadQueue::IsMainThread();
    heard.push_back("second:" + unit);
  };
  events.OnAdLoadFailedEvent += [&](const std::string& unit, const MediationErrorInfo& error) {
    allOnMain = allOnMain && MainThreadQueue::IsMainThread();
    heard.push_back("failed:" + unit + ":" + std::to_string(error.code));
  };

  // Loads requested from another thread too, as an SDK's own threads would.
  std::thread caller([&] { mediation.Load(MediationAdFormat::Interstitial, "unit-a"); });
  // Joining here fixes the order of the requests, so unit-a is sure to take the scripted error
  // before unit-b and unit-c are asked for.
  caller.join();
  mediation.Load(MediationAdFormat::Interstitial, "unit-b");
  mediation.Load(MediationAdFormat::Interstitial, "unit-c");
  // By now the worker has finished its part, yet no handler has run: the results wait in the
  // main-thread queue until the next frame.
  Services().Dispatcher().WaitForWorker();
  EXPECT_TRUE(heard.empty()) << "nothing runs before the main thread drains its queue";

  StepFrames(1);
  EXPECT_TRUE(allOnMain);
  // unit-a fails with the scripted code. unit-b reaches both handlers although the first removes
  // itself during that raise, and unit-c reaches only the second.
  EXPECT_EQ(heard, (std::vector<std::string>{"failed:unit-a:204", "once:unit-b", "second:unit-b", "second:unit-c"}));
  EXPECT_TRUE(mediation.IsReady(MediationAdFormat::Interstitial, "unit-c"));
  EXPECT_FALSE(mediation.IsReady(MediationAdFormat::Interstitial, "unit-a"));
}

TEST_F(SdkStandInTest, AnUnansweredCallEndsOnlyByTheCallersOwnWaitOnTheSimulatedClock) {
  auto& update = Services().AppUpdateFake();
  update.Script().Push("GetAppUpdateInfo", SdkOutcome::NeverAnswers());
  auto manager = Services().AppUpdate()->CreateManager();

  Engine::TaskCompletionSource<int> answer;
  manager->GetAppUpdateInfo(
      [&](AppUpdateErrorCode code, AppUpdateInfo) { answer.TrySetResult(static_cast<int>(code)); });
  // WhenAny yields the index of the task that finished first: 0 would be the SDK's answer, 1 is
  // the five-second delay.
  Engine::Task<int> first = Engine::Async::WhenAny(answer.Task(), Engine::Task<>(Engine::Async::Delay(5.0)));

  StepSeconds(4.9);
  EXPECT_FALSE(first.IsCompleted());
  // 4.9 + 0.2 brings the simulated clock to 5.1 seconds, just past the delay, whereas the step
  // before stopped short of it.
  StepSeconds(0.2);
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_EQ(first.Result(), 1) << "the time-out won";
  // The journal tells the two halves apart: the call was made, but no callback was ever delivered
  // for it.
  EXPECT_EQ(update.Journal().CallCount("AppUpdate", "GetAppUpdateInfo"), 1);
  EXPECT_EQ(update.Journal().CallbackCount("AppUpdate", "OnAppUpdateInfo"), 0);

  // The next call has no script left and answers at once.
  manager->GetAppUpdateInfo([&](AppUpdateErrorCode code, AppUpdateInfo info) {
    EXPECT_EQ(code, AppUpdateErrorCode::NoError);
    EXPECT_EQ(info.availability, UpdateAvailability::UpdateNotAvailable);
  });
  StepFrames(1);
  EXPECT_EQ(update.Journal().CallbackCount("AppUpdate", "OnAppUpdateInfo"), 1);
}

TEST_F(SdkStandInTest, ScriptedOutcomesGiveEachCallItsAnswer) {
  auto& mediation = Services().MediationFake();
  auto& rewarded = mediation.Events(MediationAdFormat::Rewarded);
  std::vector<std::string> heard;
  rewarded.OnAdDisplayedEvent +=
      [&](const std::string&, const MediationAdInfo& info) { heard.push_back("shown@" + info.placement); };
  rewarded.OnAdReceivedRewardEvent +=
      [&](const std::string&, const MediationReward&, const MediationAdInfo&) { heard.push_back("reward"); };
  rewarded.OnAdRevenuePaidEvent +=
      [&](const std::string&, const MediationAdInfo& info) { heard.push_back("paid:" + info.adFormat); };
  rewarded.OnAdHiddenEvent += [&](const std::string&, const MediationAdInfo&) { heard.push_back("hidden"); };
  rewarded.OnAdDisplayFailedEvent += [&](const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
    heard.push_back("showFailed:" + std::to_string(error.code));
  };

  struct Case {
    SdkOutcome show;
    std::vector<std::string> expected;
  };
  // A success runs through all four events. A cancelled show still opens and hides, but brings
  // neither reward nor revenue. An error raises only the display failure, with the scripted code
  // passed on unchanged.
  const Case cases[] = {
      {SdkOutcome::Success(), {"shown@Hint", "reward", "paid:REWARDED", "hidden"}},
      {SdkOutcome::UserCancel(), {"shown@Hint", "hidden"}},
      {SdkOutcome::Error(-4205), {"showFailed:-4205"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    mediation.Script().Push("Show:REWARDED", c.show);
    // Each round loads again because a show uses up the ad. That holds for a failed show too: the
    // one after the loop follows the error case without a new load and gets -24.
    mediation.Load(MediationAdFormat::Rewarded, "rewarded-unit");
    StepFrames(1);
    mediation.Show(MediationAdFormat::Rewarded, "rewarded-unit", "Hint");
    StepFrames(1);
    EXPECT_EQ(heard, c.expected) << ToString(c.show.kind);
  }
  heard.clear();
  mediation.Show(MediationAdFormat::Rewarded, "rewarded-unit", "Hint");
  StepFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"showFailed:-24"}) << "a show without a loaded ad";

  // Update flow and consent: user cancel and error codes reach the callbacks.
  auto& update = Services().AppUpdateFake();
  update.Script().Push("StartUpdate", SdkOutcome::UserCancel());
  AppUpdateErrorCode updateCode = AppUpdateErrorCode::NoError;
  // The manager is not kept in a variable, and the callback must still arrive in the later frame.
  Services().AppUpdate()->CreateManager()->StartUpdate({UpdateAvailability::UpdateAvailable}, {true, false},
                                                       [&](AppUpdateErrorCode code) { updateCode = code; });
  auto& consent = Services().ConsentFake();
  consent.Script().Push("Update", SdkOutcome::Error(3, "offline"));
  std::optional<FormError> consentError;
  consent.Update({false}, [&](std::optional<FormError> error) { consentError = error; });
  StepFrames(1);
  EXPECT_EQ(updateCode, AppUpdateErrorCode::ErrorUserCanceled);
  ASSERT_TRUE(consentError.has_value());
  EXPECT_EQ(consentError->errorCode, 3);
  EXPECT_EQ(consentError->message, "offline");
  // First gives a null pointer when there is no such entry, so this has to be asserted before the
  // next line follows it.
  ASSERT_NE(update.Journal().First("AppUpdate", "StartUpdate"), nullptr);
  EXPECT_EQ(update.Journal().First("AppUpdate", "StartUpdate")->arguments.back(), "allowAssetPackDeletion=false");
}

TEST_F(SdkStandInTest, UnscriptedAnswersFollowThePlatformSetting) {
  struct Case {
    Engine::RuntimePlatform platform;
    bool fills;
  };
  for (const Case c : {Case{Engine::RuntimePlatform::Android, true}, Case{Engine::RuntimePlatform::LinuxPlayer, false},
                       Case{Engine::RuntimePlatform::LinuxEditor, false}}) {
    Engine::Player::Reset();
    SetPlatform(c.platform);
    auto& mediation = Services().MediationFake();
    int failedCode = 0;
    mediation.Events(MediationAdFormat::Banner).OnAdLoadFailedEvent +=
        [&](const std::string&, const MediationErrorInfo& error) { failedCode = error.code; };
    // Creating a banner also loads it, with no separate Load call. The result is therefore visible
    // directly in IsReady or in the failure handler.
    mediation.CreateBanner("banner-unit", MediationViewPosition::BottomCenter);
    // Starts out holding an error, so that finding it empty afterwards proves the callback ran and
    // reported none. An empty start value could not show the difference.
    std::optional<FormError> consentError{FormError{}};
    Services().Consent()->Update({false}, [&](std::optional<FormError> error) { consentError = error; });
    StepFrames(1);
    EXPECT_EQ(mediation.IsReady(MediationAdFormat::Banner, "banner-unit"), c.fills);
    // 204 is the code of an unfilled load on the Linux platforms; on Android the handler must not
    // run, which leaves the initial 0.
    EXPECT_EQ(failedCode, c.fills ? 0 : 204);
    EXPECT_FALSE(consentError.has_value()) << "consent answers everywhere, so start-up never hangs";
    EXPECT_EQ(Services().Consent()->GetConsentStatus(), c.fills ? ConsentStatus::Required : ConsentStatus::NotRequired);
  }
}

TEST_F(SdkStandInTest, HandlersMayDropTheObjectThatIsRaisingThem) {
  auto& ads = Services().MobileAdsFake();
  std::shared_ptr<IAppOpenAd> ad;
  // The handler moves ownership to the test's own variable, which the closed handler later resets.
  ads.LoadAppOpenAd("app-open", {}, [&](std::shared_ptr<IAppOpenAd> loaded, std::optional<AdError>) { ad = loaded; });
  StepFrames(1);
  ASSERT_TRUE(ad);
  std::vector<std::string> heard;
  ad->OnAdFullScreenContentOpened() += [&] { heard.push_back("opened"); };
  ad->OnAdPaid() += [&](const AdValue& value) { heard.push_back("paid:" + std::to_string(value.valueMicros)); };
  ad->OnAdFullScreenContentClosed() += [&] {
    ad.reset();  // the closed handler forgets the ad: the last reference goes inside its own raise
    heard.push_back("closed");
  };
  // Must still be called after the handler before it has dropped the ad, so the list of handlers
  // has to outlive the object that raised it.
  ad->OnAdFullScreenContentClosed() += [&] { heard.push_back("closed-2"); };
  ad->Show();
  StepFrames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "paid:1000", "closed", "closed-2"}));

  // A banner view whose handler destroys it; and a reset with deliveries still queued.
  auto view = ads.CreateBannerView("collapsible",
                                   ads.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                                   AdPosition::Bottom);
  // The handler captures the variable, not a copy of the pointer, so the reset releases the view
  // in the middle of its own event.
  view->OnBannerAdLoaded() += [&] { view.reset(); };
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}}});
  StepFrames(1);
  EXPECT_FALSE(view);
  EXPECT_EQ(Services().Journal().First("MobileAds", "BannerView.LoadAd")->arguments.back(), "collapsible=bottom");
  // Load queues its answer and the reset comes before the frame that would deliver it.
  Services().MediationFake().Load(MediationAdFormat::AppOpen, "late");
  Engine::Player::Reset();
  StepFrames(1);  // the queued delivery finds its stand-in gone and does nothing
}

TEST_F(SdkStandInTest, TheAndroidBridgeIsAbsentUntilOneIsInjected) {
  auto bridge = Services().AndroidBridge();
  // With nothing injected, a bridge object is still returned, and it is the individual calls on it
  // that throw.
  EXPECT_THROW(bridge->CurrentActivity(), AndroidBridgeUnavailableException);
  EXPECT_THROW(bridge->CallStatic("android.provider.Settings$Secure", "getString", {}),
               AndroidBridgeUnavailableException);
  EXPECT_THROW(bridge->Call(JavaObject{1, "android.app.Activity"}, "getContentResolver", {}),
               AndroidBridgeUnavailableException);

  auto fake = Services().AndroidBridgeFake();
  const JavaObject activity = fake->NewObject("android.app.Activity");
  fake->SetActivity(activity);
  // Answers are registered by class and method name. The resolver object given here is what the
  // static call below passes on as its argument.
  fake->AnswerCall("android.app.Activity", "getContentResolver", fake->NewObject("android.content.ContentResolver"));
  fake->AnswerStatic("android.provider.Settings$Secure", "getString", std::string("a1b2c3d4"));
  Services().SetAndroidBridge(fake);

  // Fetched again, since the pointer taken at the top refers to the bridge from before the
  // injection.
  auto injected = Services().AndroidBridge();
  const JavaValue resolver = injected->Call(injected->CurrentActivity(), "getContentResolver", {});
  const JavaValue id =
      injected->CallStatic("android.provider.Settings$Secure", "getString", {resolver, std::string("android_id")});
  EXPECT_EQ(std::get<std::string>(id), "a1b2c3d4");
  EXPECT_THROW(injected->CallStatic("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
                                    {activity}),
               AndroidBridgeUnavailableException)
      << "an unanswered call fails as the runtime would";
  const auto calls = Services().Journal().Calls("Android");
  // Four entries: the activity, the resolver, getString and the unanswered call, which is recorded
  // although it throws. The calls made before the injection are not among them, so index 2 is
  // getString.
  ASSERT_EQ(calls.size(), 4u);
  // The class and method come first as one string; objects are then written by class name and
  // strings as they are.
  EXPECT_EQ(calls[2].arguments, (std::vector<std::string>{"android.provider.Settings$Secure.getString",
                                                          "object:android.content.ContentResolver", "android_id"}));

  // Passing null brings back the absent bridge, whose calls throw.
  Services().SetAndroidBridge(nullptr);
  EXPECT_THROW(Services().AndroidBridge()->CurrentActivity(), AndroidBridgeUnavailableException);
}

TEST_F(SdkStandInTest, ADisposedBidRequestDeliversNothing) {
  auto& bidding = Services().BiddingFake();
  int answers = 0;
  auto first = bidding.CreateBannerRequest("slot", 320, 50);
  first->OnSuccess() += [&](const BidResponse&) { ++answers; };
  first->Start();
  auto second = bidding.CreateBannerRequest("slot", 320, 50);
  // The different weights identify who answered: 10 means the second request alone, 11 would mean
  // both and 1 only the disposed one.
  second->OnSuccess() += [&](const BidResponse&) { answers += 10; };
  second->Start();
  // Disposed after Start but before the frame that delivers, so an answer already on its way must
  // be dropped as well.
  first->Dispose();
  StepFrames(1);
  EXPECT_EQ(answers, 10);
  // The second request still counts as live after it has answered; it is disposal that takes a
  // request off the count.
  EXPECT_EQ(bidding.LiveRequests(), 1);
}

}  // namespace
