#pragma once
#include <memory>

#include "games/ads/ad_adapters.hpp"

namespace Games {

// The interstitial inside the editor, where no ad SDK starts: always ready, and a show reports
// shown, clicked and closed at once, so every road that shows an interstitial runs to its end
// without a network. It never fails and never reports an impression, so no revenue is recorded.
// One per engine (a fresh one after an engine reset); the constructor is private.
class EditorInterstitialAdapter final : public Ads::IInterstitialAdapter,
                                        public std::enable_shared_from_this<EditorInterstitialAdapter> {
 public:
  static std::shared_ptr<EditorInterstitialAdapter> Instance();

  Engine::Event<>& OnLoadSucceeded() override { return onLoadSucceeded_; }
  Engine::Event<Ads::AdError>& OnLoadFailed() override { return onLoadFailed_; }
  Engine::Event<Ads::AdPlacement, Ads::AdError>& OnShowFailed() override { return onShowFailed_; }
  Engine::Event<Ads::AdPlacement>& OnShowSucceeded() override { return onShowSucceeded_; }
  Engine::Event<Ads::AdPlacement>& OnClicked() override { return onClicked_; }
  Engine::Event<Ads::AdPlacement>& OnClosed() override { return onClosed_; }
  Engine::Event<Ads::ImpressionData>& OnImpressionSuccess() override { return onImpressionSuccess_; }

  bool IsReady() override { return true; }
  // Raises OnLoadSucceeded.
  void Load() override;
  // Raises OnShowSucceeded, OnClicked and OnClosed in that order, each with the placement.
  void Show(const Ads::AdPlacement& placement) override;

 private:
  EditorInterstitialAdapter() = default;

  Engine::Event<> onLoadSucceeded_;
  Engine::Event<Ads::AdError> onLoadFailed_;
  Engine::Event<Ads::AdPlacement, Ads::AdError> onShowFailed_;
  Engine::Event<Ads::AdPlacement> onShowSucceeded_;
  Engine::Event<Ads::AdPlacement> onClicked_;
  Engine::Event<Ads::AdPlacement> onClosed_;
  Engine::Event<Ads::ImpressionData> onImpressionSuccess_;
};

}  // namespace Games
