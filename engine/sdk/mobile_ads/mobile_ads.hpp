#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.hpp"
#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The second mobile-ads SDK: banner views (collapsible banners among them) and app-open ads.
struct AdSize {
  static constexpr int FullWidth = -1;
  int width = 0;
  int height = 0;
  bool adaptive = false;
};
enum class AdPosition { Top, Bottom };
struct AdRequest {
  std::map<std::string, std::string> extras;
};
// A paid value: micro-units of the currency.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
  int precision = 0;
};
struct AdapterResponseInfo {
  std::string adSourceName;
  std::string adSourceId;
};
struct ResponseInfo {
  std::string responseId;
  AdapterResponseInfo loadedAdapterResponseInfo;
};
// Load and show errors alike: code, domain, message and the text of the cause.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  std::string cause;
};
struct InitializationStatus {
  bool ready = true;
};

class IBannerView {
 public:
  virtual ~IBannerView() = default;
  virtual Event<>& OnBannerAdLoaded() = 0;
  virtual Event<const AdError&>& OnBannerAdLoadFailed() = 0;
  virtual Event<const AdValue&>& OnAdPaid() = 0;
  virtual Event<>& OnAdClicked() = 0;
  // A collapsible banner was expanded (opened full) or collapsed again.
  virtual Event<>& OnAdFullScreenContentOpened() = 0;
  virtual Event<>& OnAdFullScreenContentClosed() = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;
};

class IAppOpenAd {
 public:
  virtual ~IAppOpenAd() = default;
  virtual Event<>& OnAdFullScreenContentOpened() = 0;
  virtual Event<>& OnAdFullScreenContentClosed() = 0;
  virtual Event<const AdError&>& OnAdFullScreenContentFailed() = 0;
  virtual Event<>& OnAdClicked() = 0;
  virtual Event<const AdValue&>& OnAdPaid() = 0;
  virtual Event<>& OnAdImpressionRecorded() = 0;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;
};

class FakeBannerView;

using AppOpenLoadCallback = std::function<void(std::shared_ptr<IAppOpenAd>, std::optional<AdError>)>;

class IMobileAds {
 public:
  virtual ~IMobileAds() = default;
  virtual void Initialize(std::function<void(const InitializationStatus&)> onInitialized) = 0;
  // The anchored adaptive banner size of the current orientation; AdSize::FullWidth for the
  // screen's whole width.
  virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
  virtual std::shared_ptr<IBannerView> CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                                        AdPosition position) = 0;
  virtual void LoadAppOpenAd(std::string_view adUnitId, const AdRequest& request, AppOpenLoadCallback onLoaded) = 0;
};

// Outcome keys: "Initialize"; "BannerLoad" (Success: loaded; Error: load failed with code and
// message); "AppOpenLoad" (Success: an ad; Error: a load error); "AppOpenShow" (Success: opened,
// impression recorded, paid, then closed; UserCancel: opened, then closed; Error: failed to show).
// Unscripted: loads fill on a phone and fail with code 3 (no fill) in the editor and on a desktop
// build. Paid values come from SetPaidValue; the response information from SetResponseInfo.
class FakeMobileAds final : public StandIn, public IMobileAds {
 public:
  explicit FakeMobileAds(SdkContext context) : StandIn("MobileAds", std::move(context)) {}
  void Initialize(std::function<void(const InitializationStatus&)> onInitialized) override;
  AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
  std::shared_ptr<IBannerView> CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                                AdPosition position) override;
  void LoadAppOpenAd(std::string_view adUnitId, const AdRequest& request, AppOpenLoadCallback onLoaded) override;

  void SetPaidValue(AdValue value);
  AdValue PaidValue() const;
  void SetResponseInfo(ResponseInfo info);
  ResponseInfo Response() const;
  // The banner views made so far and still held by someone, in creation order (tests fire their
  // callbacks).
  std::vector<std::shared_ptr<FakeBannerView>> BannerViews() const;

 private:
  friend class FakeBannerView;
  friend class FakeAppOpenAd;
  mutable std::mutex mutex_;
  AdValue paid_{1000, "USD", 1};
  ResponseInfo response_{"response-1", {"FakeSource", "fake-source-id"}};
  std::vector<std::weak_ptr<FakeBannerView>> views_;  // weak: each view holds the SDK
};

// The fake's banner view; tests fire any of its callbacks.
class FakeBannerView final : public IBannerView, public std::enable_shared_from_this<FakeBannerView> {
 public:
  FakeBannerView(std::shared_ptr<FakeMobileAds> sdk, std::string adUnitId);
  Event<>& OnBannerAdLoaded() override { return loaded_; }
  Event<const AdError&>& OnBannerAdLoadFailed() override { return loadFailed_; }
  Event<const AdValue&>& OnAdPaid() override { return paid_; }
  Event<>& OnAdClicked() override { return clicked_; }
  Event<>& OnAdFullScreenContentOpened() override { return opened_; }
  Event<>& OnAdFullScreenContentClosed() override { return closed_; }
  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  ResponseInfo GetResponseInfo() const override;

  enum class Callback { Loaded, LoadFailed, Paid, Clicked, Expanded, Collapsed };
  void Fire(Callback callback, AdError error = {});
  bool Visible() const { return visible_; }
  bool Destroyed() const { return destroyed_; }

 private:
  std::shared_ptr<FakeMobileAds> sdk_;
  std::string adUnitId_;
  bool visible_ = true;
  bool destroyed_ = false;
  Event<> loaded_;
  Event<const AdError&> loadFailed_;
  Event<const AdValue&> paid_;
  Event<> clicked_;
  Event<> opened_;
  Event<> closed_;
};

}  // namespace Engine::Sdk
