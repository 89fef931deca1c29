/*
 * Simulates a mobile-ads SDK: loads and app-open shows are recorded, draw an outcome from the
 * script and are answered through queued, named deliveries. FakeMobileAds makes the banner views
 * and app-open ads; both keep it alive through a shared pointer, while it lists the views only
 * weakly. Views and ads queue their events with a weak pointer to themselves, so an event whose
 * target is gone by then is dropped. The paid value and response information sit in FakeMobileAds
 * under one mutex, shared by its views and ads.
 */
#include "engine/sdk/mobile_ads/mobile_ads.hpp"

#include <algorithm>

#include "engine/core/application.hpp"

namespace Engine::Sdk {
namespace {
constexpr int kNoFill = 3;

// Code 0 counts as unset and becomes 3, and an empty message becomes "No fill.", so an outcome
// with neither still gives a complete error. Code 2 with its own message passes through unchanged.
AdError ErrorOf(const SdkOutcome& outcome) {
  return AdError{outcome.code == 0 ? kNoFill : outcome.code, "com.google.android.gms.ads",
                 outcome.message.empty() ? "No fill." : outcome.message, "null"};
}

// A std::map iterates in key order, so the recorded arguments do not depend on insertion order:
// b=2 added before a=1 still gives "a=1", "b=2".
std::vector<std::string> ExtrasOf(const AdRequest& request) {
  std::vector<std::string> out;
  for (const auto& [key, value] : request.extras) out.push_back(key + "=" + value);
  return out;
}
}  // namespace

// The fake's app-open ad: shows by its "AppOpenShow" outcome.
class FakeAppOpenAd final : public IAppOpenAd, public std::enable_shared_from_this<FakeAppOpenAd> {
 public:
  FakeAppOpenAd(std::shared_ptr<FakeMobileAds> sdk, std::string adUnitId)
      : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)) {}
  Event<>& OnAdFullScreenContentOpened() override { return opened_; }
  Event<>& OnAdFullScreenContentClosed() override { return closed_; }
  Event<const AdError&>& OnAdFullScreenContentFailed() override { return failed_; }
  Event<>& OnAdClicked() override { return clicked_; }
  Event<const AdValue&>& OnAdPaid() override { return paid_; }
  Event<>& OnAdImpressionRecorded() override { return impression_; }
  bool CanShowAd() const override { return !used_ && !destroyed_; }
  ResponseInfo GetResponseInfo() const override { return sdk_->Response(); }

  // Blocks later shows only: events already queued by Show are still raised while someone holds
  // the ad, as Raise does not look at destroyed_.
  void Destroy() override {
    sdk_->Record("AppOpenAd.Destroy", {adUnitId_});
    destroyed_ = true;
  }

  void Show() override {
    sdk_->Record("AppOpenAd.Show", {adUnitId_});
    // A refused show returns before Next, so it uses up no scripted outcome, and its failure is
    // queued with delay 0.
    if (!CanShowAd()) {
      Raise(
          "AppOpenAd.OnAdFullScreenContentFailed",
          [](FakeAppOpenAd& ad) {
            ad.failed_.Raise(AdError{1, "com.google.android.gms.ads", "The ad has already been shown.", "null"});
          },
          0);
      return;
    }
    const SdkOutcome outcome = sdk_->Script().Next("AppOpenShow", SdkOutcome::Success());
    if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return;
    // Set when the show is accepted, not when the ad opens: a second Show during the delay is
    // refused, and a show that ends in an error spends the ad as well. An unanswered show has
    // already returned and leaves it unspent.
    used_ = true;
    const int delay = outcome.delayFrames;
    if (outcome.kind == SdkOutcome::Kind::Error) {
      Raise(
          "AppOpenAd.OnAdFullScreenContentFailed", [outcome](FakeAppOpenAd& ad) { ad.failed_.Raise(ErrorOf(outcome)); },
          delay);
      return;
    }
    // The events of one show carry the same delay, so their sequence rests on the order of these
    // calls: opened first, closed last. A cancelled show skips the impression and the payment
    // between them.
    Raise(
        "AppOpenAd.OnAdFullScreenContentOpened", [](FakeAppOpenAd& ad) { ad.opened_.Raise(); }, delay);
    if (outcome.kind == SdkOutcome::Kind::Success) {
      Raise(
          "AppOpenAd.OnAdImpressionRecorded", [](FakeAppOpenAd& ad) { ad.impression_.Raise(); }, delay);
      // PaidValue is read when the event is raised, so a SetPaidValue during the delay still takes
      // effect.
      Raise(
          "AppOpenAd.OnAdPaid", [](FakeAppOpenAd& ad) { ad.paid_.Raise(ad.sdk_->PaidValue()); }, delay);
    }
    Raise(
        "AppOpenAd.OnAdFullScreenContentClosed", [](FakeAppOpenAd& ad) { ad.closed_.Raise(); }, delay);
  }

 private:
  void Raise(std::string name, std::function<void(FakeAppOpenAd&)> raise, int delay) {
    // The ad has to be owned by a shared_ptr; otherwise this pointer is empty and no event is ever
    // raised.
    std::weak_ptr<FakeAppOpenAd> weak = weak_from_this();
    sdk_->Deliver(std::move(name),
                  [weak, raise = std::move(raise)]() {
                    // Held for the raise: the closed handler forgets the ad, often its last reference.
                    if (const std::shared_ptr<FakeAppOpenAd> self = weak.lock()) raise(*self);
                  },
                  delay, {adUnitId_});
  }

  std::shared_ptr<FakeMobileAds> sdk_;
  std::string adUnitId_;
  bool used_ = false;
  bool destroyed_ = false;
  Event<> opened_;
  Event<> closed_;
  Event<const AdError&> failed_;
  Event<> clicked_;
  Event<const AdValue&> paid_;
  Event<> impression_;
};

void FakeMobileAds::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
  Record("Initialize");
  Answer("Initialize", SdkOutcome::Success(), "OnInitialized",
         [onInitialized = std::move(onInitialized)](const SdkOutcome& outcome) {
           if (onInitialized) onInitialized(InitializationStatus{outcome.kind == SdkOutcome::Kind::Success});
         });
}

AdSize FakeMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  Record("GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth", {std::to_string(width)});
  // Density-independent width of the screen, and the usual adaptive height for it.
  const float density = std::max(1.0f, Application::ScreenDpi() / 160.0f);
  // 1080 pixels at 480 dpi give density 3 and a width of 360, while 96 dpi is clamped to density 1
  // and leaves the pixel count as it is.
  const int screenWidth = static_cast<int>(static_cast<float>(Application::ScreenWidth()) / density);
  const int resolved = width == AdSize::FullWidth ? screenWidth : width;
  // Widths from 728 up get height 90 and narrower ones 50, so a width of 360 yields 360 x 50. A
  // caller's own width is used as given.
  return AdSize{resolved, resolved >= 728 ? 90 : 50, true};
}

std::shared_ptr<IBannerView> FakeMobileAds::CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                                             AdPosition position) {
  Record("CreateBannerView", {std::string(adUnitId), std::to_string(size.width), std::to_string(size.height),
                              size.adaptive ? "adaptive" : "fixed", position == AdPosition::Top ? "Top" : "Bottom"});
  // Size and position go into the record only; the view keeps neither. shared_from_this needs the
  // SDK itself to be owned by a shared_ptr.
  auto view = std::make_shared<FakeBannerView>(std::static_pointer_cast<FakeMobileAds>(shared_from_this()),
                                               std::string(adUnitId));
  std::lock_guard lock(mutex_);
  views_.push_back(view);
  return view;
}

void FakeMobileAds::LoadAppOpenAd(std::string_view adUnitId, const AdRequest& request, AppOpenLoadCallback onLoaded) {
  std::vector<std::string> arguments{std::string(adUnitId)};
  for (auto& extra : ExtrasOf(request)) arguments.push_back(std::move(extra));
  Record("LoadAppOpenAd", std::move(arguments));
  auto self = std::static_pointer_cast<FakeMobileAds>(shared_from_this());
  Answer("AppOpenLoad", PlatformDefault(SdkOutcome::Success(), SdkOutcome::Error(kNoFill)), "OnAppOpenAdLoaded",
         [self, unit = std::string(adUnitId), onLoaded = std::move(onLoaded)](const SdkOutcome& outcome) {
           if (!onLoaded) return;
           // Each successful load makes a new, unused ad. Exactly one of ad and error is set, so a
           // callback can test either.
           if (outcome.kind == SdkOutcome::Kind::Success) {
             onLoaded(std::make_shared<FakeAppOpenAd>(self, unit), std::nullopt);
           } else {
             onLoaded(nullptr, ErrorOf(outcome));
           }
         });
}

void FakeMobileAds::SetPaidValue(AdValue value) {
  std::lock_guard lock(mutex_);
  paid_ = std::move(value);
}

AdValue FakeMobileAds::PaidValue() const {
  std::lock_guard lock(mutex_);
  return paid_;
}

void FakeMobileAds::SetResponseInfo(ResponseInfo info) {
  std::lock_guard lock(mutex_);
  response_ = std::move(info);
}

ResponseInfo FakeMobileAds::Response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

std::vector<std::shared_ptr<FakeBannerView>> FakeMobileAds::BannerViews() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<FakeBannerView>> out;
  // Views no longer held are skipped, but their entries stay in views_. A destroyed view that
  // someone still holds is listed.
  for (const auto& weak : views_) {
    if (auto view = weak.lock()) out.push_back(std::move(view));
  }
  return out;
}

FakeBannerView::FakeBannerView(std::shared_ptr<FakeMobileAds> sdk, std::string adUnitId)
    : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)) {}

void FakeBannerView::LoadAd(const AdRequest& request) {
  std::vector<std::string> arguments{adUnitId_};
  for (auto& extra : ExtrasOf(request)) arguments.push_back(std::move(extra));
  sdk_->Record("BannerView.LoadAd", std::move(arguments));
  // Drawn at the call, not at delivery, so scripted outcomes go to loads in the order LoadAd is
  // called, whatever their delays.
  const SdkOutcome outcome =
      sdk_->Script().Next("BannerLoad", StandIn::PlatformDefault(SdkOutcome::Success(), SdkOutcome::Error(kNoFill)));
  if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return;
  std::weak_ptr<FakeBannerView> weak = weak_from_this();
  const bool loaded = outcome.kind == SdkOutcome::Kind::Success;
  sdk_->Deliver(loaded ? "BannerView.OnBannerAdLoaded" : "BannerView.OnBannerAdLoadFailed",
                [weak, loaded, outcome]() {
                  const std::shared_ptr<FakeBannerView> self = weak.lock();
                  // Checked at delivery, so Destroy also silences a load that was already under
                  // way.
                  if (!self || self->destroyed_) return;
                  if (loaded)
                    self->loaded_.Raise();
                  else
                    self->loadFailed_.Raise(ErrorOf(outcome));
                },
                outcome.delayFrames, {adUnitId_});
}

void FakeBannerView::Show() {
  sdk_->Record("BannerView.Show", {adUnitId_});
  visible_ = true;
}

void FakeBannerView::Hide() {
  sdk_->Record("BannerView.Hide", {adUnitId_});
  visible_ = false;
}

void FakeBannerView::Destroy() {
  sdk_->Record("BannerView.Destroy", {adUnitId_});
  destroyed_ = true;
}

ResponseInfo FakeBannerView::GetResponseInfo() const { return sdk_->Response(); }

void FakeBannerView::Fire(Callback callback, AdError error) {
  // Indexed by the enum's value, so the order must match Callback: Paid is 2 and picks
  // "BannerView.OnAdPaid". A new callback needs a name here and a case below.
  static constexpr const char* kNames[] = {"BannerView.OnBannerAdLoaded",
                                           "BannerView.OnBannerAdLoadFailed",
                                           "BannerView.OnAdPaid",
                                           "BannerView.OnAdClicked",
                                           "BannerView.OnAdFullScreenContentOpened",
                                           "BannerView.OnAdFullScreenContentClosed"};
  std::weak_ptr<FakeBannerView> weak = weak_from_this();
  // Bypasses the script, and unlike LoadAd it raises on a destroyed view too. The error matters
  // only for LoadFailed.
  sdk_->Deliver(kNames[static_cast<int>(callback)],
                [weak, callback, error]() {
                  const std::shared_ptr<FakeBannerView> self = weak.lock();
                  if (!self) return;
                  switch (callback) {
                    case Callback::Loaded:
                      self->loaded_.Raise();
                      break;
                    case Callback::LoadFailed:
                      self->loadFailed_.Raise(error);
                      break;
                    case Callback::Paid:
                      self->paid_.Raise(self->sdk_->PaidValue());
                      break;
                    case Callback::Clicked:
                      self->clicked_.Raise();
                      break;
                    case Callback::Expanded:
                      self->opened_.Raise();
                      break;
                    case Callback::Collapsed:
                      self->closed_.Raise();
                      break;
                  }
                },
                0, {adUnitId_});
}

}  // namespace Engine::Sdk
