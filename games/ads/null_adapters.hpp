#pragma once
#include <memory>

#include "games/ads/ad_adapters.hpp"

// The do-nothing forms of each format: never ready, never raise an event. They fill every slot
// of an ad container that has nothing better, so callers need no null tests.
namespace Games::Ads {

class NullBannerAdapter final : public IBannerAdapter {
 public:
  Engine::Event<AdPlacement>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  void Load(const AdPlacement& /*placement*/, BannerSize /*size*/, BannerPosition /*position*/) override {}
  void Show() override {}

 private:
  Engine::Event<AdPlacement> onLoadSucceeded_;
  Engine::Event<ImpressionData> onImpressionSuccess_;
};

class NullInterstitialAdapter final : public IInterstitialAdapter {
 public:
  Engine::Event<>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<AdError>& OnLoadFailed() override { return onLoadFailed_; }
  Engine::Event<AdPlacement, AdError>& OnShowFailed() override { return onShowFailed_; }
  Engine::Event<AdPlacement>& OnShowSucceeded() override { return onShowSucceeded_; }
  Engine::Event<AdPlacement>& OnClicked() override { return onClicked_; }
  Engine::Event<AdPlacement>& OnClosed() override { return onClosed_; }
  Engine::Event<ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  bool IsReady() override { return false; }
  void Load() override {}
  void Show(const AdPlacement& /*placement*/) override {}

 private:
  Engine::Event<> onLoadSucceeded_;
  Engine::Event<AdError> onLoadFailed_;
  Engine::Event<AdPlacement, AdError> onShowFailed_;
  Engine::Event<AdPlacement> onShowSucceeded_;
  Engine::Event<AdPlacement> onClicked_;
  Engine::Event<AdPlacement> onClosed_;
  Engine::Event<ImpressionData> onImpressionSuccess_;
};

class NullRewardVideoAdapter final : public IRewardVideoAdapter {
 public:
  Engine::Event<ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }

 private:
  Engine::Event<ImpressionData> onImpressionSuccess_;
};

class NullAppOpenAdapter final : public IAppOpenAdapter {
 public:
  Engine::Event<ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }
  void Load() override {}

 private:
  Engine::Event<ImpressionData> onImpressionSuccess_;
};

class NullMrecAdapter final : public IMrecAdapter {
 public:
  Engine::Event<>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }

 private:
  Engine::Event<> onLoadSucceeded_;
  Engine::Event<ImpressionData> onImpressionSuccess_;
};

class NullCollapsible final : public ICollapsible {
 public:
  // One per engine.
  static std::shared_ptr<NullCollapsible> Instance();
  void Load() override {}
};

// No app-open ad is ever shown; the resume flag is only kept.
class NullAppOpenAdManager final : public IAppOpenAdManager {
 public:
  void LoadAd() override {}
  bool IsShowingAd() const override { return false; }
  bool ResumeFromAds() const override { return resumeFromAds_; }
  void SetResumeFromAds(bool value) override { resumeFromAds_ = value; }

 private:
  bool resumeFromAds_ = false;
};

// The five slots of a container, each starting as its format's null adapter. Setting null is
// refused with an error line naming the slot.
class AdAdapterSlots : public IAdAdapter {
 public:
  std::shared_ptr<IBannerAdapter> Banner() const override { return banner_; }
  std::shared_ptr<IInterstitialAdapter> Interstitial() const override { return interstitial_; }
  std::shared_ptr<IRewardVideoAdapter> RewardVideo() const override { return rewardVideo_; }
  std::shared_ptr<IAppOpenAdapter> AppOpen() const override { return appOpen_; }
  std::shared_ptr<IMrecAdapter> Mrec() const override { return mrec_; }
  void SetBanner(std::shared_ptr<IBannerAdapter> adapter) override;
  void SetInterstitial(std::shared_ptr<IInterstitialAdapter> adapter) override;
  void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> adapter) override;
  void SetAppOpen(std::shared_ptr<IAppOpenAdapter> adapter) override;
  void SetMrec(std::shared_ptr<IMrecAdapter> adapter) override;

 private:
  std::shared_ptr<IBannerAdapter> banner_ = std::make_shared<NullBannerAdapter>();
  std::shared_ptr<IInterstitialAdapter> interstitial_ = std::make_shared<NullInterstitialAdapter>();
  std::shared_ptr<IRewardVideoAdapter> rewardVideo_ = std::make_shared<NullRewardVideoAdapter>();
  std::shared_ptr<IAppOpenAdapter> appOpen_ = std::make_shared<NullAppOpenAdapter>();
  std::shared_ptr<IMrecAdapter> mrec_ = std::make_shared<NullMrecAdapter>();
};

// The ad container used where no ad SDK runs (inside the editor, and wherever the game has no ad
// layer yet): every slot a null adapter until set, and Initialize completes at once. One per
// engine, so a slot set in one run does not leak into the next.
class DebugAdAdapter final : public AdAdapterSlots {
 public:
  static std::shared_ptr<DebugAdAdapter> Instance();
  Engine::Task<> Initialize() override;
};

}  // namespace Games::Ads
