#pragma once
#include <memory>

#include "engine/core/event.hpp"
#include "engine/tasks/task.hpp"
#include "games/ads/ad_types.hpp"

// What the game core asks of the ad layer: one adapter per format and the container that holds
// them. Only the members the game core calls are here; the ad layer's own adapters, decorators
// and retry strategies implement them. Events are raised on the main thread; handlers may
// unsubscribe or drop the adapter from inside a raise.
namespace Games::Ads {

class IBannerAdapter {
 public:
  virtual ~IBannerAdapter() = default;
  virtual Engine::Event<AdPlacement>& OnLoadSucceeded() = 0;
  virtual Engine::Event<ImpressionData>& OnImpressionSuccess() = 0;
  // Requests a banner for the placement at that size and screen position.
  virtual void Load(const AdPlacement& placement, BannerSize size, BannerPosition position) = 0;
  virtual void Show() = 0;
};

// Members in the order of the ad layer's interface: the events, then IsReady, Load, Show.
class IInterstitialAdapter {
 public:
  virtual ~IInterstitialAdapter() = default;
  virtual Engine::Event<>& OnLoadSucceeded() = 0;
  virtual Engine::Event<AdError>& OnLoadFailed() = 0;
  virtual Engine::Event<AdPlacement, AdError>& OnShowFailed() = 0;
  virtual Engine::Event<AdPlacement>& OnShowSucceeded() = 0;
  virtual Engine::Event<AdPlacement>& OnClicked() = 0;
  // Raised when a shown interstitial closes, whatever its placement.
  virtual Engine::Event<AdPlacement>& OnClosed() = 0;
  virtual Engine::Event<ImpressionData>& OnImpressionSuccess() = 0;
  virtual bool IsReady() = 0;
  virtual void Load() = 0;
  virtual void Show(const AdPlacement& placement) = 0;
};

class IRewardVideoAdapter {
 public:
  virtual ~IRewardVideoAdapter() = default;
  virtual Engine::Event<ImpressionData>& OnImpressionSuccess() = 0;
};

class IAppOpenAdapter {
 public:
  virtual ~IAppOpenAdapter() = default;
  virtual Engine::Event<ImpressionData>& OnImpressionSuccess() = 0;
  virtual void Load() = 0;
};

class IMrecAdapter {
 public:
  virtual ~IMrecAdapter() = default;
  virtual Engine::Event<>& OnLoadSucceeded() = 0;
  virtual Engine::Event<ImpressionData>& OnImpressionSuccess() = 0;
};

// The ad container: one adapter per format. A slot is never null: setting null is refused with
// an error line and the slot keeps its adapter, so a caller never has to test a slot.
class IAdAdapter {
 public:
  virtual ~IAdAdapter() = default;
  virtual std::shared_ptr<IBannerAdapter> Banner() const = 0;
  virtual std::shared_ptr<IInterstitialAdapter> Interstitial() const = 0;
  virtual std::shared_ptr<IRewardVideoAdapter> RewardVideo() const = 0;
  virtual std::shared_ptr<IAppOpenAdapter> AppOpen() const = 0;
  virtual std::shared_ptr<IMrecAdapter> Mrec() const = 0;
  virtual void SetBanner(std::shared_ptr<IBannerAdapter> adapter) = 0;
  virtual void SetInterstitial(std::shared_ptr<IInterstitialAdapter> adapter) = 0;
  virtual void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> adapter) = 0;
  virtual void SetAppOpen(std::shared_ptr<IAppOpenAdapter> adapter) = 0;
  virtual void SetMrec(std::shared_ptr<IMrecAdapter> adapter) = 0;
  virtual Engine::Task<> Initialize() = 0;
};

// The collapsible banner of the second ad network.
class ICollapsible {
 public:
  virtual ~ICollapsible() = default;
  virtual void Load() = 0;
};

// The game's app-open ad manager: one per engine. The resume flag marks the next return of the
// application to the foreground as coming from an ad (the ad layer's launcher clears it).
class IAppOpenAdManager {
 public:
  virtual ~IAppOpenAdManager() = default;
  virtual void LoadAd() = 0;
  virtual bool IsShowingAd() const = 0;
  virtual bool ResumeFromAds() const = 0;
  virtual void SetResumeFromAds(bool value) = 0;
};

}  // namespace Games::Ads
