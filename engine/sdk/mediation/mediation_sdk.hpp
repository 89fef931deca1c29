#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/event.hpp"
#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The ad-mediation SDK. Its callbacks are format-wide and carry the ad-unit id.
enum class MediationAdFormat { Banner, Interstitial, Rewarded, AppOpen, MRec };
// The SDK's own format names ("BANNER", "INTERSTITIAL", "REWARDED", "APPOPEN", "MREC").
const char* ToString(MediationAdFormat format);
bool ParseMediationAdFormat(std::string_view text, MediationAdFormat& format);

struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // the SDK's format name
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  double revenue = 0.0;  // whole dollars
  std::string revenuePrecision;
};
struct MediationErrorInfo {
  int code = 0;
  std::string message;
};
struct MediationReward {
  std::string label;
  int amount = 0;
};
struct MediationSdkConfiguration {
  std::string countryCode;
};
enum class MediationViewPosition { TopCenter, BottomCenter };
const char* ToString(MediationViewPosition position);  // "TopCenter", "BottomCenter"
struct MediationViewSize {
  float width = 0;
  float height = 0;
};

// The callbacks of one format, raised on the main thread in subscription order. Every handler
// gets the ad-unit id first.
struct MediationAdEvents {
  Event<const std::string&, const MediationAdInfo&> OnAdLoadedEvent;
  Event<const std::string&, const MediationErrorInfo&> OnAdLoadFailedEvent;
  Event<const std::string&, const MediationErrorInfo&, const MediationAdInfo&> OnAdDisplayFailedEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdDisplayedEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdHiddenEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdClickedEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdRevenuePaidEvent;
  Event<const std::string&, const MediationReward&, const MediationAdInfo&> OnAdReceivedRewardEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdExpandedEvent;
  Event<const std::string&, const MediationAdInfo&> OnAdCollapsedEvent;
};

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  virtual void SetSdkKey(std::string_view sdkKey) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  virtual void SetVerboseLogging(bool verbose) = 0;
  virtual void InitializeSdk() = 0;
  virtual Event<const MediationSdkConfiguration&>& OnSdkInitializedEvent() = 0;
  virtual MediationSdkConfiguration GetSdkConfiguration() const = 0;
  virtual MediationAdEvents& Events(MediationAdFormat format) = 0;

  // Full-screen formats (interstitial, rewarded, app-open) and the MREC's load.
  virtual void Load(MediationAdFormat format, std::string_view adUnitId) = 0;
  virtual bool IsReady(MediationAdFormat format, std::string_view adUnitId) const = 0;
  // The placement name may be empty (no placement).
  virtual void Show(MediationAdFormat format, std::string_view adUnitId, std::string_view placement) = 0;

  // Banner and MREC views. Creating a banner starts its load.
  virtual void CreateBanner(std::string_view adUnitId, MediationViewPosition position) = 0;
  virtual void SetBannerPlacement(std::string_view adUnitId, std::string_view placement) = 0;
  virtual void SetBannerLocalExtraParameter(std::string_view adUnitId, std::string_view key, std::any value) = 0;
  virtual void CreateMRec(std::string_view adUnitId, float x, float y) = 0;
  virtual void UpdateMRecPosition(std::string_view adUnitId, float x, float y) = 0;
  virtual void ShowView(MediationAdFormat format, std::string_view adUnitId) = 0;
  virtual void HideView(MediationAdFormat format, std::string_view adUnitId) = 0;
  virtual void DestroyView(MediationAdFormat format, std::string_view adUnitId) = 0;
  // The size of a loaded view in density-independent units.
  virtual MediationViewSize GetViewSize(MediationAdFormat format, std::string_view adUnitId) const = 0;
  virtual float GetScreenDensity() const = 0;
  virtual bool IsTablet() const = 0;
};

// Which callback a test delivers by hand.
enum class MediationCallback {
  Loaded,
  LoadFailed,
  DisplayFailed,
  Displayed,
  Hidden,
  Clicked,
  RevenuePaid,
  ReceivedReward,
  Expanded,
  Collapsed
};

// Outcome keys: "Initialize" (anything but NeverAnswers raises OnSdkInitialized, the country
// code taken from a success's value, "US" when empty); "Load:<FORMAT>" (Success: loaded; Error:
// load failed with its code); "Show:<FORMAT>" (Success: displayed, then for a rewarded video the
// reward, then revenue paid, then hidden; UserCancel: displayed, then hidden, no reward and no
// revenue; Error: display failed with its code). A show without a loaded ad fails with -24.
// Unscripted loads fill on a phone and fail with 204 (no fill) in the editor and on a desktop
// build. Each delivered callback is one main-thread delivery, in the order above.
class FakeMediationSdk final : public StandIn, public IMediationSdk {
 public:
  explicit FakeMediationSdk(SdkContext context) : StandIn("Mediation", std::move(context)) {}

  void SetSdkKey(std::string_view sdkKey) override;
  void SetUserId(std::string_view userId) override;
  void SetHasUserConsent(bool consent) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetVerboseLogging(bool verbose) override;
  void InitializeSdk() override;
  Event<const MediationSdkConfiguration&>& OnSdkInitializedEvent() override { return initialized_; }
  MediationSdkConfiguration GetSdkConfiguration() const override;
  MediationAdEvents& Events(MediationAdFormat format) override;

  void Load(MediationAdFormat format, std::string_view adUnitId) override;
  bool IsReady(MediationAdFormat format, std::string_view adUnitId) const override;
  void Show(MediationAdFormat format, std::string_view adUnitId, std::string_view placement) override;

  void CreateBanner(std::string_view adUnitId, MediationViewPosition position) override;
  void SetBannerPlacement(std::string_view adUnitId, std::string_view placement) override;
  void SetBannerLocalExtraParameter(std::string_view adUnitId, std::string_view key, std::any value) override;
  void CreateMRec(std::string_view adUnitId, float x, float y) override;
  void UpdateMRecPosition(std::string_view adUnitId, float x, float y) override;
  void ShowView(MediationAdFormat format, std::string_view adUnitId) override;
  void HideView(MediationAdFormat format, std::string_view adUnitId) override;
  void DestroyView(MediationAdFormat format, std::string_view adUnitId) override;
  MediationViewSize GetViewSize(MediationAdFormat format, std::string_view adUnitId) const override;
  float GetScreenDensity() const override;
  bool IsTablet() const override;

  // What the fake reports: network, revenue and precision of its impressions, the view size, the
  // density and whether the device is a tablet.
  void SetAdInfoTemplate(MediationAdInfo info);
  void SetViewSize(MediationViewSize size);
  void SetScreenDensity(float density);
  void SetTablet(bool tablet);
  // Delivers one callback as the SDK would (code for the failures, placement for the ad info).
  void DeliverCallback(MediationAdFormat format, MediationCallback callback, std::string adUnitId, int code = 0,
                       std::string placement = {}, int delayFrames = 0);
  // The local extra a banner unit was given under `key`; empty when none.
  std::any BannerLocalExtra(std::string_view adUnitId, std::string_view key) const;
  bool IsViewShown(MediationAdFormat format, std::string_view adUnitId) const;
  bool Initialized() const;

 private:
  using UnitKey = std::pair<MediationAdFormat, std::string>;
  MediationAdInfo InfoFor(MediationAdFormat format, const std::string& adUnitId, const std::string& placement) const;
  void RequestLoad(MediationAdFormat format, std::string_view adUnitId);

  mutable std::mutex mutex_;
  Event<const MediationSdkConfiguration&> initialized_;
  MediationAdEvents events_[5];
  MediationSdkConfiguration configuration_;
  bool isInitialized_ = false;
  MediationAdInfo template_{"", "", "FakeNetwork", "fake_placement", "", 0.0015, "exact"};
  MediationViewSize viewSize_{300, 250};
  float density_ = 3.0f;
  bool tablet_ = false;
  std::map<UnitKey, bool> ready_;
  std::map<UnitKey, bool> shown_;
  std::map<std::pair<std::string, std::string>, std::any> extras_;
};

}  // namespace Engine::Sdk
