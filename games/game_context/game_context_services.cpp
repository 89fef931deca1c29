// The outside-service steps of the game context: update check, attribution, analytics, consent,
// the second ad network, mediation with its MREC placement and impression reports, push messages
// and the internet monitor.
#include <cmath>
#include <exception>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "engine/tasks/async.hpp"
#include "games/ads/ad_messages.hpp"
#include "games/ads/null_adapters.hpp"
#include "games/config_keys/config_key.hpp"
#include "games/editor_ads/editor_interstitial_adapter.hpp"
#include "games/game_context/game_context.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace Games {

namespace {

using Engine::Sdk::MediationAdFormat;
using Engine::Sdk::SdkServices;

// Shown under the title "Info" when the player cancelled the update; every other error code gets
// the next text under the title "Error".
constexpr const char* kUpdateCancelledText = "New version has new levels. Please update next time :)";
constexpr const char* kUpdateFailedText = "Update new version failed! You can try again later.";

// Polls `done` once per frame at the update phase; false (nothing logged here) when it is still
// unset after `timeoutSeconds` of unscaled time, so a paused time scale does not stretch it.
Engine::Task<bool> WaitForFlag(std::shared_ptr<bool> done, double timeoutSeconds) {
  // The flag is tested before the deadline in each round, so a flag that is already set returns
  // true without waiting a frame, even with a timeout of 0. Started at 20 s with a timeout of 10,
  // the wait gives up on the first frame at or after 30 s. The flag is shared, so a callback that
  // arrives after the timeout still writes to live memory.
  const double deadline = Engine::Time::UnscaledElapsed() + timeoutSeconds;
  while (!*done) {
    if (Engine::Time::UnscaledElapsed() >= deadline) co_return false;
    co_await Engine::Async::NextFrame();
  }
  co_return true;
}

// The fallback stands in both for a missing provider and for a key the provider does not have.
bool ConfigBool(const Quova::Configs::IConfigProvider* config, std::string_view key, bool fallback) {
  if (!config) return fallback;
  auto value = config->GetValue(key);
  return value ? value->Boolean() : fallback;
}

// The collapsible banner of the second ad network: an adaptive bottom banner whose request asks
// for the collapsible form.
class MobileAdsCollapsibleBanner final : public Ads::ICollapsible {
 public:
  explicit MobileAdsCollapsibleBanner(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  void Load() override {
    auto sdk = SdkServices::Get().MobileAds();
    if (!sdk) return;
    // The view is created on the first Load and reused, so its width-based size is the one
    // measured then. If creation gives null, this Load does nothing more and the next one tries
    // again.
    if (!view_) {
      const auto size = sdk->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(Engine::Sdk::AdSize::FullWidth);
      view_ = sdk->CreateBannerView(adUnitId_, size, Engine::Sdk::AdPosition::Bottom);
    }
    if (!view_) return;
    Engine::Sdk::AdRequest request;
    // The value names the same edge as the view's Bottom position above; change the two together.
    request.extras["collapsible"] = "bottom";
    view_->LoadAd(request);
  }

 private:
  std::string adUnitId_;
  std::shared_ptr<Engine::Sdk::IBannerView> view_;
};

// The ad container of the device road. The ad layer's decorated adapters fill its slots once it
// has them; until then every slot is its format's null adapter, and the SDKs are started and
// their impressions reported by the context itself.
class MediationAdContainer final : public Ads::AdAdapterSlots {
 public:
  // Finishes at once, so awaiting it in InitAdsService costs no time. The real wait for the
  // mediation SDK is the WaitForFlag call after it.
  Engine::Task<> Initialize() override { co_return; }
};

// Translates the mediation SDK's format into the ad layer's own for impression reports. The switch
// has no default, so a compiler can warn about a new enumerator, and a value outside the list ends
// as Unidentified.
Ads::AdFormat FormatOf(MediationAdFormat format) {
  switch (format) {
    case MediationAdFormat::Banner:
      return Ads::AdFormat::Banner;
    case MediationAdFormat::Interstitial:
      return Ads::AdFormat::Interstitial;
    case MediationAdFormat::Rewarded:
      return Ads::AdFormat::RewardedVideo;
    case MediationAdFormat::AppOpen:
      return Ads::AdFormat::AppOpen;
    case MediationAdFormat::MRec:
      return Ads::AdFormat::Mrec;
  }
  return Ads::AdFormat::Unidentified;
}

}  // namespace

// What the outside services hand back later: the attribution callbacks (names only reach the
// log, never their data, which may name the player).
struct GameContext::ServiceState final : Engine::Sdk::IConversionDataListener {
  void onConversionDataSuccess(const std::string& /*conversionData*/) override {
    Engine::Log::Info("[Attribution] conversion data received");
  }
  void onConversionDataFail(const std::string& error) override {
    Engine::Log::Error("[Attribution] conversion data failed: " + error);
  }
  void onAppOpenAttribution(const std::string& /*attributionData*/) override {
    Engine::Log::Info("[Attribution] app-open attribution received");
  }
  void onAppOpenAttributionFailure(const std::string& error) override {
    Engine::Log::Error("[Attribution] app-open attribution failed: " + error);
  }

  // Empty until InitAdsService sets it. PlaceMrec needs it to address the view, and it is kept
  // here because the load callback places the view again long after that step has ended.
  std::string mrecUnitId;
  // Non-null from the first Unavailable report until the network is Available again, also after
  // the delay has run out. It thus serves both to cancel the delay and to mark that the outage is
  // already being handled.
  std::shared_ptr<Engine::CancellationTokenSource> requireInternetWait;
  // The dialog shown for the current outage, kept so that NetworkStateChanged can hide it when the
  // connection returns.
  Engine::Ref<VisualFlow::Services::NotificationOkDialog> requireInternetDialog;
};

bool GameContext::VerboseSdkLogging() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// ---- update check ----

Engine::Task<> GameContext::CheckForUpdate() {
  // Asks the update service once and holds the boot only when an update is available. The editor,
  // a missing service, an error code and any other availability all return early, so start-up goes
  // on.
  if (Engine::Application::IsEditor()) co_return;
  const auto self = SharedFromThis();
  auto service = SdkServices::Get().AppUpdate();
  auto manager = service ? service->CreateManager() : nullptr;
  if (!manager) {
    Engine::Log::Error("[InAppUpdate] No update service; the check is skipped");
    co_return;
  }
  using Answer = std::pair<Engine::Sdk::AppUpdateErrorCode, Engine::Sdk::AppUpdateInfo>;
  Engine::TaskCompletionSource<Answer> answered;
  // The callback holds its own copy of the completion source, and turns the two callback arguments
  // into the one value that the co_await below unpacks.
  manager->GetAppUpdateInfo([answered](Engine::Sdk::AppUpdateErrorCode code, Engine::Sdk::AppUpdateInfo info) mutable {
    answered.TrySetResult(Answer{code, info});
  });
  const auto [code, info] = co_await answered.Task();
  if (code != Engine::Sdk::AppUpdateErrorCode::NoError) {
    Engine::Log::Error(Engine::Format("[InAppUpdate] Update error: {0}", Engine::Sdk::ToString(code)));
    co_return;
  }
  Engine::Log::Info(Engine::Format("[InAppUpdate] Update availability: {0}", Engine::Sdk::ToString(info.availability)));
  if (info.availability != Engine::Sdk::UpdateAvailability::UpdateAvailable) co_return;
  // The update runs detached, and keepWaitingUpdateNewVer_ is the only link back to this wait.
  // Each way RunImmediateUpdate can end normally has to clear the flag, or the boot stays here.
  RunImmediateUpdate(manager, info).Forget();
  co_await Engine::Async::WaitUntil([this] { return !keepWaitingUpdateNewVer_; });
}

Engine::Task<> GameContext::RunImmediateUpdate(std::shared_ptr<Engine::Sdk::IAppUpdateManager> manager,
                                               Engine::Sdk::AppUpdateInfo info) {
  // The routine is detached from its caller, so it holds the context itself. The manager is a
  // by-value parameter and lives in the routine's frame until the end for the same reason.
  const auto self = SharedFromThis();
  Engine::TaskCompletionSource<Engine::Sdk::AppUpdateErrorCode> finished;
  Engine::Sdk::AppUpdateOptions options;
  options.immediate = true;
  options.allowAssetPackDeletion = false;
  manager->StartUpdate(info, options,
                       [finished](Engine::Sdk::AppUpdateErrorCode code) mutable { finished.TrySetResult(code); });
  const auto code = co_await finished.Task();
  // The answer arrives inside the SDK's callback, which the manager owns: step out of it before
  // this routine ends and lets the manager go.
  co_await Engine::Async::NextFrame();
  if (code == Engine::Sdk::AppUpdateErrorCode::NoError) {
    // A finished update is no failure: nothing to tell the player.
    Engine::Log::Info("[InAppUpdate] Immediate update finished");
    keepWaitingUpdateNewVer_ = false;
    co_return;
  }
  Engine::Log::Error(Engine::Format("[InAppUpdate] Immediate update error: {0}", Engine::Sdk::ToString(code)));
  // Shared with the dialog's hiding handler, which may run after this routine has ended and so
  // must not refer to its locals.
  auto closed = std::make_shared<bool>(false);
  Engine::Ref<VisualFlow::Services::NotificationOkDialog> dialog;
  bool shown = false;
  try {
    // With no dialog manager, a refused dialog or an error while showing it, `shown` stays false
    // and the boot is released without telling the player.
    if (auto* dialogs = dialogManager_.TryGet())
      shown = dialogs->TryShowModalDialogOnce(VisualFlow::Services::DialogId::GenericOk, dialog) && dialog;
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[InAppUpdate] The update dialog cannot show: ") + error.what());
  }
  if (shown) {
    // A cancelled update gives "Info" with the invitation to update next time; a failed one gives
    // "Error" with the advice to try later.
    const bool cancelled = code == Engine::Sdk::AppUpdateErrorCode::ErrorUserCanceled;
    dialog->SetContentText(cancelled ? kUpdateCancelledText : kUpdateFailedText);
    dialog->SetTitleText(cancelled ? "Info" : "Error");
    dialog->SetButtonText("OK");
    dialog->OnHiding.Add([closed](Engine::Ref<VisualFlow::Services::BaseModalDialog>) { *closed = true; });
    // A dialog destroyed without hiding would hold the boot for ever.
    // Named first: a capturing temporary inside a co_await expression is not safe with every
    // compiler this code builds with.
    std::function<bool()> isClosed = [closed, dialog] { return *closed || !dialog; };
    co_await Engine::Async::WaitUntil(isClosed);
  }
  // Cleared only after the dialog has closed, so the splash screen does not move on beneath an
  // open message.
  keepWaitingUpdateNewVer_ = false;
}

// ---- attribution, analytics, consent ----

void GameContext::InitAttribution() {
  // Each step that needs the state creates it when it is missing, so none depends on an earlier
  // step having succeeded.
  if (!services_) services_ = std::make_shared<ServiceState>();
  auto attribution = SdkServices::Get().Attribution();
  if (!attribution) return;
  attribution->SetIsDebug(false);
  attribution->EnableTcfDataCollection(true);
  // The state object is the listener for the attribution callbacks, which is why it has to exist
  // before this call. The SDK is only initialised here; InitServices starts it after the consent
  // step.
  attribution->InitSdk(SdkServices::Get().Settings().attributionDevKey, "", services_);
  // The customer user id follows once the consent result is known (ApplyConsentToIdentifiers).
}

void GameContext::InitAnalyticService() {
  // A tracker that is never null lets callers use Tracker() without a check once this step has
  // run.
  tracker_ = std::make_shared<Tracking::NullAnalyticTracker>();
  // The analytics user id follows once the consent result is known (ApplyConsentToIdentifiers).
}

Engine::Task<> GameContext::InitSecondaryConsent() {
  const auto self = SharedFromThis();
  auto consent = SdkServices::Get().Consent();
  if (!consent) {
    Engine::Log::Error("[UMP] No consent platform; the player counts as not having consented");
    // hasUserConsent_ keeps its initial false, so the later steps hand out no identifiers.
    isSecondaryConsentUpdateCompleted_ = true;
    co_return;
  }
  Engine::Sdk::ConsentRequestParameters parameters;
  // An age question stores the answer; without one the request is tagged under age, the
  // reading that lets no personalised ad through.
  parameters.tagForUnderAgeOfConsent = Engine::Prefs::GetInt(kUnderAgeOfConsentKey, 1) != 0;
  // The callbacks may arrive after the context is gone, so they go through this handle and stop
  // when it no longer resolves, instead of using `this`.
  const auto ref = Engine::RefTo<GameContext>(this);
  // Two callbacks are chained: the update result first, then the consent form if one is required.
  // A failed update skips the form. Each path has to set the completed flag, because the wait
  // below has no time limit of its own.
  consent->Update(parameters, [ref, consent](std::optional<Engine::Sdk::FormError> error) {
    auto* context = ref.TryGet();
    if (!context) return;
    if (error) {
      Engine::Log::Error("[UMP] " + error->message);
      context->isSecondaryConsentUpdateCompleted_ = true;
      return;
    }
    consent->LoadAndShowConsentFormIfRequired([ref](std::optional<Engine::Sdk::FormError> formError) {
      auto* inner = ref.TryGet();
      if (!inner) return;
      if (formError) Engine::Log::Error("[UMP] " + formError->message);
      inner->isSecondaryConsentUpdateCompleted_ = true;
    });
  });
  co_await Engine::Async::WaitUntil([this] { return isSecondaryConsentUpdateCompleted_; });
  // Asked after an error as well, so the platform's own answer decides and not the error.
  // ApplyConsentToIdentifiers and InitAdsService both read this result, so they must run after
  // this step.
  hasUserConsent_ = consent->CanRequestAds();
  Engine::Log::Info(std::string("[UMP] consent status ") + Engine::Sdk::ToString(consent->GetConsentStatus()));
}

// Hands one device id to attribution and analytics, each only if present. It runs between the
// consent step and the start of attribution. The mediation SDK gets its user id separately, in
// InitAdsService, under the same consent flag.
void GameContext::ApplyConsentToIdentifiers() {
  if (!hasUserConsent_) {
    Engine::Log::Info("[GameContext] No consent: the player's identifiers are not handed to the SDKs");
    return;
  }
  auto repo = Neighbours::NeighbourServices::Get().DeviceInfoRepo();
  if (!repo) {
    Engine::Log::Warning("[GameContext] No publisher SDK device id; attribution and analytics get no user id");
    return;
  }
  const std::string deviceId = repo->DeviceId();
  if (auto attribution = SdkServices::Get().Attribution()) attribution->SetCustomerUserId(deviceId);
  if (auto analytics = SdkServices::Get().Analytics()) analytics->SetUserId(deviceId);
}

// ---- the second ad network and mediation ----

Engine::Task<> GameContext::InitSecondaryAds() {
  if (Engine::Application::IsEditor()) {
    collapsibleBanner_ = Ads::NullCollapsible::Instance();
    co_return;
  }
  const auto self = SharedFromThis();
  // Shared with the SDK's callback, which may still fire after the wait below has timed out and
  // this routine has ended.
  auto done = std::make_shared<bool>(false);
  if (auto mobileAds = SdkServices::Get().MobileAds()) {
    mobileAds->Initialize([done](const Engine::Sdk::InitializationStatus&) { *done = true; });
  } else {
    Engine::Log::Error("[GameContext] No second ad network; its start-up is skipped");
    *done = true;
  }
  // The banner is chosen before the wait, so it is in place even when the network fails to report
  // in time. Without a configured value the real banner is used.
  if (ConfigBool(config_.get(), ConfigKey::ShowCollapAd, true))
    collapsibleBanner_ =
        std::make_shared<MobileAdsCollapsibleBanner>(SdkServices::Get().Settings().secondaryCollapsibleBannerUnitId);
  else
    collapsibleBanner_ = Ads::NullCollapsible::Instance();
  if (!co_await WaitForFlag(done, kAdSdkInitTimeoutSeconds))
    Engine::Log::Error(
        Engine::Format("[GameContext] The second ad network did not finish its start-up within {0} s; start-up goes on",
                       static_cast<int>(kAdSdkInitTimeoutSeconds)));
}

// Sets up mediation in a strict order: consent and keys, initialisation, the bounded wait, the
// event handlers, and last the ad requests. Handlers are added before the requests so that an
// early load or revenue event is not missed. The editor and a missing mediation SDK return before
// any of this, and then InitAdCompleted is not published.
Engine::Task<> GameContext::InitAdsService() {
  if (Engine::Application::IsEditor()) {
    // The editor uses the shared debug container, with an interstitial of its own put in the
    // matching slot.
    auto debug = Ads::DebugAdAdapter::Instance();
    debug->SetInterstitial(EditorInterstitialAdapter::Instance());
    ads_ = debug;
    co_return;
  }
  const auto self = SharedFromThis();
  if (!services_) services_ = std::make_shared<ServiceState>();
  auto& sdk = SdkServices::Get();
  const auto& settings = sdk.Settings();
  auto mediation = sdk.Mediation();
  if (!mediation) {
    Engine::Log::Error("[GameContext] No mediation SDK; the game plays on without ads");
    co_return;
  }
  // Consent is told as the consent step found it, never assumed.
  mediation->SetHasUserConsent(hasUserConsent_);
  // Consent, privacy choice, logging, key and user id are all set before InitializeSdk, so the SDK
  // begins with them.
  mediation->SetDoNotSell(false);
  mediation->SetVerboseLogging(VerboseSdkLogging());
  mediation->SetSdkKey(settings.mediationSdkKey);
  if (hasUserConsent_) mediation->SetUserId(Engine::Application::Device().deviceUniqueIdentifier);
  auto initialized = std::make_shared<bool>(false);
  // Added before InitializeSdk, because an SDK that reports at once would otherwise leave the flag
  // unset and cost the full timeout.
  mediation->OnSdkInitializedEvent().Add(
      [initialized](const Engine::Sdk::MediationSdkConfiguration&) { *initialized = true; });
  mediation->InitializeSdk();
  if (auto bidding = sdk.Bidding()) bidding->Initialize(settings.biddingAppId);
  auto ads = std::make_shared<MediationAdContainer>();
  ads_ = ads;
  co_await ads->Initialize();
  if (!co_await WaitForFlag(initialized, kAdSdkInitTimeoutSeconds))
    Engine::Log::Error(
        Engine::Format("[GameContext] The mediation SDK did not finish its start-up within {0} s; start-up goes on",
                       static_cast<int>(kAdSdkInitTimeoutSeconds)));
  if (auto manager = Neighbours::NeighbourServices::Get().AppOpenAdManager()) manager->LoadAd();

  // The fallback is written first and replaced only when the configuration holds the key.
  interstitialCooldownSeconds_ = 40.0f;
  if (config_)
    if (auto value = config_->GetValue(ConfigKey::AdCooldown)) interstitialCooldownSeconds_ = value->Float();

  const auto ref = Engine::RefTo<GameContext>(this);
  // One revenue handler per format, each with its own copy of `format`, since the event's
  // arguments do not carry it. The handler calls a static method and captures no context, so it
  // needs no check that the context still lives.
  for (auto format : {MediationAdFormat::Banner, MediationAdFormat::Interstitial, MediationAdFormat::MRec,
                      MediationAdFormat::AppOpen, MediationAdFormat::Rewarded}) {
    mediation->Events(format).OnAdRevenuePaidEvent.Add(
        [format](const std::string& adUnitId, const Engine::Sdk::MediationAdInfo& info) {
          AdsImpressionHandler(Ads::ImpressionData{adUnitId, FormatOf(format), info.networkName, info.revenue});
        });
  }
  // `settings` is a reference, while the load handler below outlives this routine; it therefore
  // captures its own copy of the unit id.
  const std::string bannerUnit = settings.mediationBannerUnitId;
  mediation->Events(MediationAdFormat::Banner)
      .OnAdLoadedEvent.Add([bannerUnit](const std::string&, const Engine::Sdk::MediationAdInfo&) {
        // The SDK is fetched again at each load instead of being captured, so the handler does not
        // keep it alive from inside its own event.
        if (auto sdkNow = SdkServices::Get().Mediation()) sdkNow->ShowView(MediationAdFormat::Banner, bannerUnit);
      });
  // PlaceMrec runs before the flag is set, so the first load is still placed with the default
  // size. From the second load on the measured size is used, which also follows a change of the
  // view's size.
  mediation->Events(MediationAdFormat::MRec)
      .OnAdLoadedEvent.Add([ref](const std::string&, const Engine::Sdk::MediationAdInfo&) {
        if (auto* context = ref.TryGet()) {
          context->PlaceMrec();
          context->isMrecFirstSuccessLoad_ = true;
        }
      });
  // Banner, interstitial, MREC, app-open, rewarded video: the slots' order.
  mediation->CreateBanner(bannerUnit, Engine::Sdk::MediationViewPosition::BottomCenter);
  mediation->Load(MediationAdFormat::Interstitial, settings.mediationInterstitialUnitId);
  services_->mrecUnitId = settings.mediationMrecUnitId;
  // The coordinates given here are only a starting place: PlaceMrec moves the view straight away
  // to the position worked out from the screen.
  mediation->CreateMRec(services_->mrecUnitId, 42.0f, 484.0f);
  PlaceMrec();
  // The app-open ad is requested from exactly one network: mediation by default, or the second
  // network when the key is false and that SDK is present.
  if (ConfigBool(config_.get(), ConfigKey::UseMediationAoa, true)) {
    mediation->Load(MediationAdFormat::AppOpen, settings.mediationAppOpenUnitId);
  } else if (auto mobileAds = sdk.MobileAds()) {
    mobileAds->LoadAppOpenAd(settings.secondaryAppOpenUnitId, {},
                             [](std::shared_ptr<Engine::Sdk::IAppOpenAd>, std::optional<Engine::Sdk::AdError> error) {
                               if (error)
                                 Engine::Log::Error("[GameContext] App-open ad load failed: " + error->message);
                             });
  }
  mediation->Load(MediationAdFormat::Rewarded, settings.mediationRewardedVideoUnitId);
  // Tells listeners that the requests have been made, not that an ad has loaded. It is not
  // awaited, so slow listeners do not hold up the boot.
  if (eventPublisher_) eventPublisher_->PublishAsync(Ads::InitAdCompleted{}).Forget();
}

// Centres the view across the screen and keeps its lower edge 115 units above the bottom. At 1080
// by 1920 pixels and density 3 the screen is 360 by 640 units; a 300 by 250 view gets x = (360 -
// 300) / 2 = 30 and y = 640 - 250 - 115 = 275.
GameContext::MrecPosition GameContext::CalculateMrecPos(float screenWidthPx, float screenHeightPx, float density,
                                                        float mrecWidth, float mrecHeight) {
  // Written as a negated test so that NaN is caught along with zero and negative values; pixels
  // then count as units.
  if (!(density > 0.0f)) density = 1.0f;
  const double width = static_cast<double>(screenWidthPx) / static_cast<double>(density);
  const double height = static_cast<double>(screenHeightPx) / static_cast<double>(density);
  MrecPosition position;
  // Fractions round up: a width of 411 units gives 55.5 and so x = 56.
  position.x = static_cast<int>(std::ceil((width - static_cast<double>(mrecWidth)) * 0.5));
  position.y = static_cast<int>(std::ceil(height - static_cast<double>(mrecHeight) - 115.0));
  return position;
}

void GameContext::PlaceMrec() {
  auto mediation = SdkServices::Get().Mediation();
  // The unit id lives in services_, so nothing can be placed before that state exists or after the
  // context has dropped it.
  if (!mediation || !services_) return;
  float mrecWidth = 300.0f;
  float mrecHeight = 250.0f;
  // Until a load has been recorded the view has no measured size to ask for, so 300 by 250 is
  // assumed.
  if (isMrecFirstSuccessLoad_) {
    const auto size = mediation->GetViewSize(MediationAdFormat::MRec, services_->mrecUnitId);
    mrecWidth = size.width;
    mrecHeight = size.height;
  }
  const auto position = CalculateMrecPos(static_cast<float>(Engine::Application::ScreenWidth()),
                                         static_cast<float>(Engine::Application::ScreenHeight()),
                                         mediation->GetScreenDensity(), mrecWidth, mrecHeight);
  mediation->UpdateMRecPosition(services_->mrecUnitId, static_cast<float>(position.x), static_cast<float>(position.y));
}

// Reports one paid impression to attribution and to analytics. The two are independent: when one
// is absent the other still gets its report. The revenue is passed on as it came, with the
// currency fixed to USD in both, so the two amounts agree.
void GameContext::AdsImpressionHandler(const Ads::ImpressionData& impression) {
  auto& sdk = SdkServices::Get();
  const char* format = Ads::ToString(impression.AdFormat);
  if (auto attribution = sdk.Attribution()) {
    Engine::Sdk::AdRevenueData revenue;
    revenue.monetizationNetwork = impression.AdNetwork;
    revenue.mediationNetwork = Engine::Sdk::MediationNetwork::Custom;
    revenue.currencyIso4217Code = "USD";
    revenue.eventRevenue = impression.Revenue;
    attribution->LogAdRevenue(revenue, {{"ad_unit", impression.AdUnit}, {"ad_type", format}});
  }
  if (auto analytics = sdk.Analytics()) {
    analytics->LogEvent("ad_impression_mediation", {{"ad_platform", std::string("MediationNetwork")},
                                                    {"ad_source", impression.AdNetwork},
                                                    {"ad_format", std::string(format)},
                                                    {"currency", std::string("USD")},
                                                    {"value", impression.Revenue}});
  }
}

// ---- push messages ----

void GameContext::InitRemoteMessage() {
  // Push is optional; without it no handler is added and start-up goes on. The handlers capture
  // nothing, so they stay valid after the context is destroyed.
  auto push = SdkServices::Get().Push();
  if (!push) return;
  push->TokenReceived().Add([](const Engine::Sdk::TokenReceivedEventArgs& event) {
    // The token addresses this device: it is stored, never logged.
    Engine::Log::Info("Received Registration Token (stored under \"PushToken\")");
    Engine::Prefs::SetString("PushToken", event.token);
    // Written out at once, so the token is not lost if the game ends before the next regular save.
    Engine::Prefs::Save();
  });
  push->MessageReceived().Add([](const Engine::Sdk::MessageReceivedEventArgs& event) {
    Engine::Log::Info("Received a new message from: " + event.from);
  });
}

// ---- internet monitor (not run by start-up) ----

void GameContext::InitInternetMonitor() {
  // NetworkStateChanged ignores reports while this state is missing, so it is created before the
  // monitor's event is connected.
  if (!services_) services_ = std::make_shared<ServiceState>();
  internetMonitor_ = Quova::Network::Monitors::PingInternetMonitor::New(5, 5);
  if (!internetMonitor_) return;
  const auto ref = Engine::RefTo<GameContext>(this);
  internetMonitor_->OnNetworkStateChanged().Add([ref](Quova::Network::Monitors::InternetState state) {
    if (auto* context = ref.TryGet()) context->NetworkStateChanged(state);
  });
}

// Shows the require-internet dialog only when an outage lasts longer than a delay, and takes it
// away when the connection returns. With the default of 7 s, a connection lost at 0 s and back at
// 4 s shows nothing; one back at 9 s has its dialog hidden at 9 s.
void GameContext::NetworkStateChanged(Quova::Network::Monitors::InternetState state) {
  using Quova::Network::Monitors::InternetState;
  if (!services_) return;
  if (state == InternetState::Available) {
    if (services_->requireInternetWait) {
      // Cancelling stops a delay that is still running, and dropping the source lets the next
      // outage start a new one. If the delay has already run out, the cancel has nothing left to
      // stop and the dialog is hidden below.
      services_->requireInternetWait->Cancel();
      services_->requireInternetWait.reset();
    }
    if (auto* dialog = services_->requireInternetDialog.TryGet()) dialog->Hide();
    services_->requireInternetDialog = {};
    return;
  }
  // Repeated Unavailable reports during one outage do not restart the delay or stack dialogs, and
  // states other than these two are ignored.
  if (state != InternetState::Unavailable || services_->requireInternetWait) return;
  auto wait = std::make_shared<Engine::CancellationTokenSource>();
  services_->requireInternetWait = wait;
  float delay = 7.0f;
  if (config_)
    if (auto value = config_->GetValue(ConfigKey::InternetFailedDelay)) delay = value->Float();
  const auto ref = Engine::RefTo<GameContext>(this);
  // The lambda captures nothing and takes its values as parameters on purpose: coroutine
  // parameters are copied into the frame, while captures would live in the temporary lambda, which
  // is gone after this statement.
  [](Engine::Ref<GameContext> self, std::shared_ptr<Engine::CancellationTokenSource> source,
     float seconds) -> Engine::Task<> {
    try {
      // Cancelled by the Available branch, which ends the routine quietly through the catch below.
      co_await Engine::Async::Delay(seconds, source->Token());
    } catch (const Engine::OperationCanceledException&) {
      co_return;
    }
    auto* context = self.TryGet();
    // The context may have been destroyed during the delay, or have dropped its state, so both are
    // checked again before use.
    if (!context || !context->services_) co_return;
    Engine::Ref<VisualFlow::Services::NotificationOkDialog> dialog;
    if (auto* manager = context->dialogManager_.TryGet()) {
      try {
        // The handle is stored only when the dialog was really shown, so the Available branch
        // hides no dialog that this routine did not open.
        if (manager->TryShowModalDialogOnce(VisualFlow::Services::DialogId::RequireInternet, dialog))
          context->services_->requireInternetDialog = dialog;
      } catch (const std::exception& error) {
        Engine::Log::Error(std::string("[GameContext] The require-internet dialog cannot show: ") + error.what());
      }
    }
  }(ref, wait, delay)
                           .Forget();
}

}  // namespace Games
