#pragma once
#include <memory>

#include "engine/core/player.hpp"
#include "engine/sdk/analytics/analytics.hpp"
#include "engine/sdk/analytics/fake_remote_config.hpp"
#include "engine/sdk/android/android_bridge.hpp"
#include "engine/sdk/attribution/attribution.hpp"
#include "engine/sdk/bidding/bidding_sdk.hpp"
#include "engine/sdk/consent/user_messaging.hpp"
#include "engine/sdk/core/stand_in.hpp"
#include "engine/sdk/install_referrer/install_referrer.hpp"
#include "engine/sdk/mediation/mediation_sdk.hpp"
#include "engine/sdk/mobile_ads/mobile_ads.hpp"
#include "engine/sdk/sdk_settings.hpp"
#include "engine/sdk/update/app_update.hpp"

namespace Engine::Sdk {

// Where the game finds its outside services. One per engine (Player::Reset gives a fresh set):
// each interface starts as its in-process stand-in; a host or test may install another
// implementation. Every stand-in shares one journal and one dispatcher. The Android bridge starts
// absent (every call throws). Accessors are for the main thread.
class SdkServices final : public IEngineModule {
 public:
  SdkServices();
  ~SdkServices() override;
  void Shutdown() override;
  static SdkServices& Get() { return Player::Module<SdkServices>(); }

  SdkJournal& Journal() const { return *context_.journal; }
  SdkDispatcher& Dispatcher() const { return *context_.dispatcher; }
  const SdkContext& Context() const { return context_; }

  // The keys and unit ids of the build; empty until the host installs them.
  const SdkSettings& Settings() const { return settings_; }
  void SetSettings(SdkSettings settings) { settings_ = std::move(settings); }

  std::shared_ptr<IAnalytics> Analytics() const { return analytics_; }
  std::shared_ptr<IPushMessaging> Push() const { return push_; }
  std::shared_ptr<IRemoteConfig> RemoteConfig() const { return remoteConfig_; }
  std::shared_ptr<IAttribution> Attribution() const { return attribution_; }
  std::shared_ptr<IInstallReferrer> InstallReferrer() const { return installReferrer_; }
  std::shared_ptr<IUserMessagingPlatform> Consent() const { return consent_; }
  std::shared_ptr<IAppUpdateService> AppUpdate() const { return appUpdate_; }
  std::shared_ptr<IMediationSdk> Mediation() const { return mediation_; }
  std::shared_ptr<IHeaderBiddingSdk> Bidding() const { return bidding_; }
  std::shared_ptr<IMobileAds> MobileAds() const { return mobileAds_; }
  std::shared_ptr<IAndroidBridge> AndroidBridge() const { return androidBridge_; }

  void SetAnalytics(std::shared_ptr<IAnalytics> service) { analytics_ = std::move(service); }
  void SetPush(std::shared_ptr<IPushMessaging> service) { push_ = std::move(service); }
  void SetRemoteConfig(std::shared_ptr<IRemoteConfig> service) { remoteConfig_ = std::move(service); }
  void SetAttribution(std::shared_ptr<IAttribution> service) { attribution_ = std::move(service); }
  void SetInstallReferrer(std::shared_ptr<IInstallReferrer> service) { installReferrer_ = std::move(service); }
  void SetConsent(std::shared_ptr<IUserMessagingPlatform> service) { consent_ = std::move(service); }
  void SetAppUpdate(std::shared_ptr<IAppUpdateService> service) { appUpdate_ = std::move(service); }
  void SetMediation(std::shared_ptr<IMediationSdk> service) { mediation_ = std::move(service); }
  void SetBidding(std::shared_ptr<IHeaderBiddingSdk> service) { bidding_ = std::move(service); }
  void SetMobileAds(std::shared_ptr<IMobileAds> service) { mobileAds_ = std::move(service); }
  // Null puts the absent bridge back.
  void SetAndroidBridge(std::shared_ptr<IAndroidBridge> bridge);

  // The stand-ins themselves, whatever is installed: tests script and drive them.
  FakeAnalytics& AnalyticsFake() const { return *analyticsFake_; }
  FakePushMessaging& PushFake() const { return *pushFake_; }
  FakeRemoteConfig& RemoteConfigFake() const { return *remoteConfigFake_; }
  FakeAttribution& AttributionFake() const { return *attributionFake_; }
  FakeInstallReferrer& InstallReferrerFake() const { return *installReferrerFake_; }
  FakeUserMessagingPlatform& ConsentFake() const { return *consentFake_; }
  FakeAppUpdate& AppUpdateFake() const { return *appUpdateFake_; }
  FakeMediationSdk& MediationFake() const { return *mediationFake_; }
  FakeHeaderBiddingSdk& BiddingFake() const { return *biddingFake_; }
  FakeMobileAds& MobileAdsFake() const { return *mobileAdsFake_; }
  // A scriptable bridge sharing the journal, made on first use; not installed by this call.
  std::shared_ptr<FakeAndroidBridge> AndroidBridgeFake();

 private:
  SdkContext context_;
  SdkSettings settings_;
  std::shared_ptr<FakeAnalytics> analyticsFake_;
  std::shared_ptr<FakePushMessaging> pushFake_;
  std::shared_ptr<FakeRemoteConfig> remoteConfigFake_;
  std::shared_ptr<FakeAttribution> attributionFake_;
  std::shared_ptr<FakeInstallReferrer> installReferrerFake_;
  std::shared_ptr<FakeUserMessagingPlatform> consentFake_;
  std::shared_ptr<FakeAppUpdate> appUpdateFake_;
  std::shared_ptr<FakeMediationSdk> mediationFake_;
  std::shared_ptr<FakeHeaderBiddingSdk> biddingFake_;
  std::shared_ptr<FakeMobileAds> mobileAdsFake_;
  std::shared_ptr<FakeAndroidBridge> androidBridgeFake_;

  std::shared_ptr<IAnalytics> analytics_;
  std::shared_ptr<IPushMessaging> push_;
  std::shared_ptr<IRemoteConfig> remoteConfig_;
  std::shared_ptr<IAttribution> attribution_;
  std::shared_ptr<IInstallReferrer> installReferrer_;
  std::shared_ptr<IUserMessagingPlatform> consent_;
  std::shared_ptr<IAppUpdateService> appUpdate_;
  std::shared_ptr<IMediationSdk> mediation_;
  std::shared_ptr<IHeaderBiddingSdk> bidding_;
  std::shared_ptr<IMobileAds> mobileAds_;
  std::shared_ptr<IAndroidBridge> androidBridge_;
};

}  // namespace Engine::Sdk
