#include "engine/sdk/sdk_services.hpp"

namespace Engine::Sdk {

// Members are initialised in the order the class declares them, so the fakes must be declared
// before the pointers copied from them, and context_ before both.
SdkServices::SdkServices()
    : analyticsFake_(std::make_shared<FakeAnalytics>(context_)),
      pushFake_(std::make_shared<FakePushMessaging>(context_)),
      remoteConfigFake_(std::make_shared<FakeRemoteConfig>()),
      attributionFake_(std::make_shared<FakeAttribution>(context_)),
      installReferrerFake_(std::make_shared<FakeInstallReferrer>(context_)),
      consentFake_(std::make_shared<FakeUserMessagingPlatform>(context_)),
      appUpdateFake_(std::make_shared<FakeAppUpdate>(context_)),
      mediationFake_(std::make_shared<FakeMediationSdk>(context_)),
      biddingFake_(std::make_shared<FakeHeaderBiddingSdk>(context_)),
      mobileAdsFake_(std::make_shared<FakeMobileAds>(context_)),
      analytics_(analyticsFake_),
      push_(pushFake_),
      remoteConfig_(remoteConfigFake_),
      attribution_(attributionFake_),
      installReferrer_(installReferrerFake_),
      consent_(consentFake_),
      appUpdate_(appUpdateFake_),
      mediation_(mediationFake_),
      bidding_(biddingFake_),
      mobileAds_(mobileAdsFake_),
      androidBridge_(std::make_shared<AbsentAndroidBridge>()) {}

SdkServices::~SdkServices() { Shutdown(); }

void SdkServices::Shutdown() {
  // Deliveries still queued hold the stand-ins only weakly and are dropped; the worker ends.
  context_.dispatcher->Stop();
  // Remote config gets no context, so its workers are waited for separately from the dispatcher.
  remoteConfigFake_->WaitForWorkers();
}

void SdkServices::SetAndroidBridge(std::shared_ptr<IAndroidBridge> bridge) {
  // Null puts the absent bridge back, so androidBridge_ is never null.
  androidBridge_ = bridge ? std::move(bridge) : std::make_shared<AbsentAndroidBridge>();
}

std::shared_ptr<FakeAndroidBridge> SdkServices::AndroidBridgeFake() {
  // Made on first request and then reused; this does not install it as androidBridge_.
  if (!androidBridgeFake_) androidBridgeFake_ = std::make_shared<FakeAndroidBridge>(context_);
  return androidBridgeFake_;
}

}  // namespace Engine::Sdk
