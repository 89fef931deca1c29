/*
 * Lets a test observe and steer the code that talks to screens, ads and tracking. Calls are kept
 * in public lists and counters, and values the code reads back are public fields the test can set.
 * Awaitable members first record the call and then pass a FakeGate, so a test can hold, release or
 * fail them at a chosen moment. The ad fakes raise no event by themselves: a Load or Show is only
 * noted, and the test raises the outcome.
 */
#pragma once
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/tasks/task.hpp"
#include "games/ads/ad_adapters.hpp"
#include "games/ads/null_adapters.hpp"
#include "games/screens/screen_contracts.hpp"
#include "games/screens/screen_presenters.hpp"
#include "games/tracking/tracking_contracts.hpp"

// Recording stand-ins for the game core's neighbours (screens, ads, tracking): each records what
// it was asked, in order, and lets the test drive the answers. Events are raised by the test
// through the interface (`fake.OnClosed().Raise(placement)`).
namespace TestSupport {

// A gate a fake's awaitable member waits on: open (the default) completes at once; closed holds
// every call until Open or Fail.
class FakeGate {
 public:
  // While open_ is set the source is not looked at. Once closed, all callers get a task from the
  // same source, so a single Open or Fail settles every call waiting since the last Close.
  Engine::Task<> Pass() {
    if (open_) return Engine::Task<>::CompletedTask();
    return source_.Task();
  }
  void Close() {
    open_ = false;
    // A completion source settles only once, so closing needs a fresh one. With the old one, a
    // gate that had been opened before would let later calls straight through.
    source_ = {};
  }
  void Open() {
    // Set before the waiting calls are completed, so a continuation that calls Pass again finds
    // the gate already open.
    open_ = true;
    source_.TrySetResult();
  }
  // This matters only after Close, because an open gate returns a completed task without reading
  // the source. The gate stays closed, so later calls get the same error until Open or another
  // Close.
  void Fail(std::exception_ptr error) { source_.TrySetException(std::move(error)); }

 private:
  bool open_ = true;
  Engine::TaskCompletionSource<> source_;
};

// ---- screens ----

class RecordingBootContext final : public Games::Screens::IBootContext {
 public:
  Engine::Task<> CheckForUpdate() override {
    // Recorded before the gate, so a step that is being held already appears in calls.
    calls.emplace_back("CheckForUpdate");
    return updateGate.Pass();
  }
  Engine::Task<> InitConfigService() override {
    calls.emplace_back("InitConfigService");
    return configGate.Pass();
  }
  Engine::Task<> InitServices() override {
    calls.emplace_back("InitServices");
    return servicesGate.Pass();
  }
  std::shared_ptr<Quova::Configs::IConfigProvider> Config() const override { return config; }

  std::vector<std::string> calls;
  // One gate per step lets a test stop the start-up at a chosen point and leave the other steps
  // open.
  FakeGate updateGate, configGate, servicesGate;
  // Null until the test assigns a provider; Config hands out whatever is here at the time of the
  // call.
  std::shared_ptr<Quova::Configs::IConfigProvider> config;
};

// Load runs the context's three steps in order with no timing.
class RecordingSplashViewPresenter final : public Games::Screens::SplashViewPresenter {
 public:
  using SplashViewPresenter::SplashViewPresenter;
  Engine::Task<> Load(Games::Screens::IBootContext& context) override {
    ++loads;
    // Each step is asked for only after the one before it has completed. With configGate closed,
    // calls ends at InitConfigService and InitServices is not recorded until that gate opens.
    co_await context.CheckForUpdate();
    co_await context.InitConfigService();
    co_await context.InitServices();
  }
  int loads = 0;

 protected:
  // The empty overrides add no views or children, so the fake brings no screen content of its own.
  void AddViews() override {}
  void AddChildren() override {}
};

// Writes one text entry per command into calls, so a test can compare a whole sequence at once.
// Visibility flags and the step total become part of the text, as in "SetHeartVisible true" or
// "SetTotalSteps 5", while timer durations go to timerSeconds. Reading TotalSteps leaves no entry.
class RecordingGameplayViewPresenter final : public Games::Screens::GameplayViewPresenter {
 public:
  using GameplayViewPresenter::GameplayViewPresenter;
  void PlayBgMusic(const std::string& soundName) override { calls.push_back("PlayBgMusic " + soundName); }
  // The std::string around the prefix is required, since Flag returns a character pointer and two
  // of those cannot be added.
  void SetHeartVisible(bool visible) override { calls.push_back(std::string("SetHeartVisible ") + Flag(visible)); }
  void SetProgressBarVisibility(bool visible) override {
    calls.push_back(std::string("SetProgressBarVisibility ") + Flag(visible));
  }
  int TotalSteps() const override { return totalSteps; }
  // Stored as well as recorded, so TotalSteps answers with the latest value. A test that writes
  // totalSteps directly changes the answer without adding an entry.
  void SetTotalSteps(int steps) override {
    totalSteps = steps;
    calls.push_back("SetTotalSteps " + std::to_string(steps));
  }
  void UpdateProgress() override { calls.emplace_back("UpdateProgress"); }
  void ShowTimer() override { calls.emplace_back("ShowTimer"); }
  void HideTimer() override { calls.emplace_back("HideTimer"); }
  void StartTimer(float seconds) override {
    // The duration stays out of the text so that tests compare a number and not its formatting.
    // Entry n here belongs to the nth StartTimer or ReviveTimer in calls, counted together.
    timerSeconds.push_back(seconds);
    calls.emplace_back("StartTimer");
  }
  void StopTimer() override { calls.emplace_back("StopTimer"); }
  void PauseTimer() override { calls.emplace_back("PauseTimer"); }
  void ResumeTimer() override { calls.emplace_back("ResumeTimer"); }
  void ReviveTimer(float seconds) override {
    timerSeconds.push_back(seconds);
    calls.emplace_back("ReviveTimer");
  }
  void FadeOutView() override { calls.emplace_back("FadeOutView"); }

  std::vector<std::string> calls;
  std::vector<float> timerSeconds;  // the argument of every StartTimer and ReviveTimer
  int totalSteps = 0;

 protected:
  void AddViews() override {}
  void AddChildren() override {}

 private:
  static const char* Flag(bool value) { return value ? "true" : "false"; }
};

// Holds the premium flag as plain state: the code under test and the test itself can both set it,
// and no history of changes is kept.
class RecordingWinViewPresenter final : public Games::Screens::WinViewPresenter {
 public:
  using WinViewPresenter::WinViewPresenter;
  bool IsPremiumLevel() const override { return isPremiumLevel; }
  void SetIsPremiumLevel(bool premium) override { isPremiumLevel = premium; }
  bool isPremiumLevel = false;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
};

// Apart from the two empty hooks, behaviour is that of the base presenter.
class RecordingLoseViewPresenter final : public Games::Screens::LoseViewPresenter {
 public:
  using LoseViewPresenter::LoseViewPresenter;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
};

class RecordingHomeViewPresenter final : public Games::Screens::HomeViewPresenter {
 public:
  using HomeViewPresenter::HomeViewPresenter;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
};

// A rate prompt the test rates; it counts its shows and hides.
class RecordingRateDialog final : public Games::Screens::RateDialog {
 public:
  // The player chooses `stars`.
  void Rate(int stars) { OnRated.Raise(stars); }
  int shows = 0;
  int hides = 0;

 protected:
  // Counted in the hooks, so these numbers show how often the base dialog ran them, not how often
  // a caller asked for a show or hide.
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
};

// A tutorial component whose play the test holds (gate) or lets through.
class RecordingNewModeTutorial final : public Games::Screens::NewModeTutorial {
 public:
  Engine::Task<> StartTutorial() override {
    // Counted before the gate, so a tutorial the test is still holding has already been counted as
    // started.
    ++starts;
    return gate.Pass();
  }
  int starts = 0;
  FakeGate gate;
};

// ---- ads ----

class RecordingBannerAdapter final : public Games::Ads::IBannerAdapter {
 public:
  // Returned by reference, so the test raises the very event object that the code under test
  // subscribed to.
  Engine::Event<Games::Ads::AdPlacement>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<Games::Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  void Load(const Games::Ads::AdPlacement& placement, Games::Ads::BannerSize size,
            Games::Ads::BannerPosition position) override {
    // The tuple keeps the argument order: placement, size, position.
    loads.emplace_back(placement, size, position);
  }
  void Show() override { ++shows; }

  std::vector<std::tuple<Games::Ads::AdPlacement, Games::Ads::BannerSize, Games::Ads::BannerPosition>> loads;
  int shows = 0;

 private:
  Engine::Event<Games::Ads::AdPlacement> onLoadSucceeded_;
  Engine::Event<Games::Ads::ImpressionData> onImpressionSuccess_;
};

// Nothing follows from a call here: Load does not set ready, and Show neither checks it nor raises
// an event. A typical script sets ready, lets the code call Show, reads the placement from shows,
// then raises OnShowSucceeded and OnClosed with it.
class RecordingInterstitialAdapter final : public Games::Ads::IInterstitialAdapter {
 public:
  Engine::Event<>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<Games::Ads::AdError>& OnLoadFailed() override { return onLoadFailed_; }
  Engine::Event<Games::Ads::AdPlacement, Games::Ads::AdError>& OnShowFailed() override { return onShowFailed_; }
  Engine::Event<Games::Ads::AdPlacement>& OnShowSucceeded() override { return onShowSucceeded_; }
  Engine::Event<Games::Ads::AdPlacement>& OnClicked() override { return onClicked_; }
  Engine::Event<Games::Ads::AdPlacement>& OnClosed() override { return onClosed_; }
  Engine::Event<Games::Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  bool IsReady() override { return ready; }
  void Load() override { ++loads; }
  void Show(const Games::Ads::AdPlacement& placement) override { shows.push_back(placement); }

  // Starts false, so code that asks first finds no ad until the test sets this.
  bool ready = false;
  int loads = 0;
  std::vector<Games::Ads::AdPlacement> shows;

 private:
  Engine::Event<> onLoadSucceeded_;
  Engine::Event<Games::Ads::AdError> onLoadFailed_;
  Engine::Event<Games::Ads::AdPlacement, Games::Ads::AdError> onShowFailed_;
  Engine::Event<Games::Ads::AdPlacement> onShowSucceeded_;
  Engine::Event<Games::Ads::AdPlacement> onClicked_;
  Engine::Event<Games::Ads::AdPlacement> onClosed_;
  Engine::Event<Games::Ads::ImpressionData> onImpressionSuccess_;
};

class RecordingRewardVideoAdapter final : public Games::Ads::IRewardVideoAdapter {
 public:
  Engine::Event<Games::Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }

 private:
  Engine::Event<Games::Ads::ImpressionData> onImpressionSuccess_;
};

// Load is only counted; the impression event is there for the test to raise.
class RecordingAppOpenAdapter final : public Games::Ads::IAppOpenAdapter {
 public:
  Engine::Event<Games::Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  void Load() override { ++loads; }
  int loads = 0;

 private:
  Engine::Event<Games::Ads::ImpressionData> onImpressionSuccess_;
};

class RecordingMrecAdapter final : public Games::Ads::IMrecAdapter {
 public:
  Engine::Event<>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<Games::Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }

 private:
  Engine::Event<> onLoadSucceeded_;
  Engine::Event<Games::Ads::ImpressionData> onImpressionSuccess_;
};

// A container whose slots start as recording adapters (typed access through the members below);
// Initialize passes its gate.
class RecordingAdAdapter final : public Games::Ads::AdAdapterSlots {
 public:
  // The member initialisers below run before this body, so the adapters already exist here. Slot
  // and member share one object: raising an event on interstitial reaches whoever subscribed
  // through the slot. Putting another adapter in a slot later leaves the member pointing at the
  // first one.
  RecordingAdAdapter() {
    SetBanner(banner);
    SetInterstitial(interstitial);
    SetRewardVideo(rewardVideo);
    SetAppOpen(appOpen);
    SetMrec(mrec);
  }
  Engine::Task<> Initialize() override {
    // Counted before the gate, so a test can see that initialisation was requested while it is
    // still pending.
    ++initializes;
    return initializeGate.Pass();
  }

  std::shared_ptr<RecordingBannerAdapter> banner = std::make_shared<RecordingBannerAdapter>();
  std::shared_ptr<RecordingInterstitialAdapter> interstitial = std::make_shared<RecordingInterstitialAdapter>();
  std::shared_ptr<RecordingRewardVideoAdapter> rewardVideo = std::make_shared<RecordingRewardVideoAdapter>();
  std::shared_ptr<RecordingAppOpenAdapter> appOpen = std::make_shared<RecordingAppOpenAdapter>();
  std::shared_ptr<RecordingMrecAdapter> mrec = std::make_shared<RecordingMrecAdapter>();
  int initializes = 0;
  FakeGate initializeGate;
};

class RecordingCollapsible final : public Games::Ads::ICollapsible {
 public:
  void Load() override { ++loads; }
  int loads = 0;
};

// The two flags are independent of LoadAd, which only counts. A test sets isShowingAd itself,
// while resumeFromAds can also be changed by the code through SetResumeFromAds.
class RecordingAppOpenAdManager final : public Games::Ads::IAppOpenAdManager {
 public:
  void LoadAd() override { ++loadAds; }
  bool IsShowingAd() const override { return isShowingAd; }
  bool ResumeFromAds() const override { return resumeFromAds; }
  void SetResumeFromAds(bool value) override { resumeFromAds = value; }

  int loadAds = 0;
  bool isShowingAd = false;
  bool resumeFromAds = false;
};

// ---- tracking ----

// Install with NeighbourServices::Get().SetVarnelMain / SetDeviceInfoRepo. Starts not complete,
// so a test decides when the publisher SDK's start-up ends.
class RecordingPublisherSdk final : public Games::Tracking::IVarnelMain, public Games::Tracking::IVDeviceInfoRepo {
 public:
  bool InitComplete() const override {
    // Counts each poll whatever the answer, so a test can tell whether waiting code is still
    // asking.
    ++initCompletePolls;
    return initComplete;
  }
  std::string DeviceId() const override {
    ++deviceIdReads;
    return deviceId;
  }

  bool initComplete = false;
  std::string deviceId = "test-device";
  // Mutable because the const getters above have to count their own calls.
  mutable int initCompletePolls = 0;
  mutable int deviceIdReads = 0;
};

// Overrides nothing, so it serves where a tracker object is needed and its calls are not examined.
class RecordingAnalyticTracker final : public Games::Tracking::IAnalyticTracker {};

}  // namespace TestSupport
