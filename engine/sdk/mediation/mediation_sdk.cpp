/*
 * Plays the ad SDK in process: calls are journaled, scripted outcomes are picked, and results come
 * back as format-wide events. Load and Show choose their outcome during the call and queue
 * callbacks through DeliverCallback, which updates readiness and raises the event when the
 * delivery runs. An ad must therefore have its Loaded callback delivered before Show can succeed.
 * The mutex guards the maps and settings and is released before an event is raised, because
 * handlers may call back into this object.
 */
#include "engine/sdk/mediation/mediation_sdk.hpp"

#include <charconv>

namespace Engine::Sdk {
namespace {
// ParseMediationAdFormat accepts only the formats listed here, so a new format has to be added to
// this table as well as to ToString.
constexpr MediationAdFormat kFormats[] = {MediationAdFormat::Banner, MediationAdFormat::Interstitial,
                                          MediationAdFormat::Rewarded, MediationAdFormat::AppOpen,
                                          MediationAdFormat::MRec};
// Used for an unscripted load off a phone, and in place of a zero code when a load fails.
constexpr int kNoFill = 204;
constexpr int kShowBeforeLoad = -24;

// Gives the shortest text that reads back to the same float, independent of locale: 12.5f becomes
// "12.5" and 300.0f becomes "300". A failed conversion gives an empty string.
std::string Number(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

const char* ToString(MediationAdFormat format) {
  switch (format) {
    case MediationAdFormat::Banner:
      return "BANNER";
    case MediationAdFormat::Interstitial:
      return "INTERSTITIAL";
    case MediationAdFormat::Rewarded:
      return "REWARDED";
    case MediationAdFormat::AppOpen:
      return "APPOPEN";
    case MediationAdFormat::MRec:
      return "MREC";
  }
  return "BANNER";
}

// Matches the upper-case names exactly: "BANNER" is found, "banner" is not, and on failure
// `format` is left alone.
bool ParseMediationAdFormat(std::string_view text, MediationAdFormat& format) {
  for (auto candidate : kFormats) {
    if (text == ToString(candidate)) {
      format = candidate;
      return true;
    }
  }
  return false;
}

const char* ToString(MediationViewPosition position) {
  return position == MediationViewPosition::TopCenter ? "TopCenter" : "BottomCenter";
}

void FakeMediationSdk::SetSdkKey(std::string_view sdkKey) { Record("SetSdkKey", {std::string(sdkKey)}); }
void FakeMediationSdk::SetUserId(std::string_view userId) { Record("SetUserId", {std::string(userId)}); }
void FakeMediationSdk::SetHasUserConsent(bool consent) { Record("SetHasUserConsent", {consent ? "true" : "false"}); }
void FakeMediationSdk::SetDoNotSell(bool doNotSell) { Record("SetDoNotSell", {doNotSell ? "true" : "false"}); }
void FakeMediationSdk::SetVerboseLogging(bool verbose) { Record("SetVerboseLogging", {verbose ? "true" : "false"}); }

void FakeMediationSdk::InitializeSdk() {
  Record("InitializeSdk");
  Answer("Initialize", SdkOutcome::Success(), "OnSdkInitialized", [this](const SdkOutcome& outcome) {
    MediationSdkConfiguration configuration{outcome.value.empty() ? "US" : outcome.value};
    {
      // Stored before the event is raised, so a handler already sees the new state. The block ends
      // the lock first; the mutex is not recursive, and a handler calling GetSdkConfiguration
      // would otherwise deadlock.
      std::lock_guard lock(mutex_);
      configuration_ = configuration;
      isInitialized_ = true;
    }
    initialized_.Raise(configuration);
  });
}

MediationSdkConfiguration FakeMediationSdk::GetSdkConfiguration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}

// The enum value is the array index, 0 for Banner to 4 for MRec, so adding a format means
// enlarging events_ too.
MediationAdEvents& FakeMediationSdk::Events(MediationAdFormat format) { return events_[static_cast<int>(format)]; }

MediationAdInfo FakeMediationSdk::InfoFor(MediationAdFormat format, const std::string& adUnitId,
                                          const std::string& placement) const {
  std::lock_guard lock(mutex_);
  // Starts from the template and overwrites unit, format and placement; network names, revenue and
  // precision come through as set.
  MediationAdInfo info = template_;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = ToString(format);
  info.placement = placement;
  return info;
}

void FakeMediationSdk::DeliverCallback(MediationAdFormat format, MediationCallback callback, std::string adUnitId,
                                       int code, std::string placement, int delayFrames) {
  // Indexed by the enum value, so the order must match MediationCallback: Hidden is 4 and gives
  // "OnAdHidden". With the format in front, a rewarded ad is journaled as "REWARDED.OnAdHidden".
  static constexpr const char* kNames[] = {"OnAdLoaded",   "OnAdLoadFailed", "OnAdDisplayFailed", "OnAdDisplayed",
                                           "OnAdHidden",   "OnAdClicked",    "OnAdRevenuePaid",   "OnAdReceivedReward",
                                           "OnAdExpanded", "OnAdCollapsed"};
  std::string name = std::string(ToString(format)) + "." + kNames[static_cast<int>(callback)];
  Deliver(std::move(name),
          [this, format, callback, adUnitId, code, placement]() {
            MediationAdEvents& events = Events(format);
            // Built when the callback runs, so a template changed after queueing still shows in
            // this event.
            const MediationAdInfo info = InfoFor(format, adUnitId, placement);
            const MediationErrorInfo error{code, {}};
            switch (callback) {
              case MediationCallback::Loaded: {
                // Readiness changes on delivery, not at the load request, and before the event, so
                // an OnAdLoaded handler can call Show right away. The inner braces release the
                // lock before Raise.
                std::lock_guard lock(mutex_);
                ready_[{format, adUnitId}] = true;
              }
                events.OnAdLoadedEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::LoadFailed: {
                std::lock_guard lock(mutex_);
                ready_[{format, adUnitId}] = false;
              }
                events.OnAdLoadFailedEvent.Raise(adUnitId, error);
                break;
              case MediationCallback::DisplayFailed:
                events.OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
                break;
              case MediationCallback::Displayed:
                events.OnAdDisplayedEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::Hidden:
                events.OnAdHiddenEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::Clicked:
                events.OnAdClickedEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::RevenuePaid:
                events.OnAdRevenuePaidEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::ReceivedReward:
                events.OnAdReceivedRewardEvent.Raise(adUnitId, MediationReward{"coins", 1}, info);
                break;
              case MediationCallback::Expanded:
                events.OnAdExpandedEvent.Raise(adUnitId, info);
                break;
              case MediationCallback::Collapsed:
                events.OnAdCollapsedEvent.Raise(adUnitId, info);
                break;
            }
          },
          delayFrames, {adUnitId});
}

// Shared by Load and CreateBanner. It asks the script directly instead of using Answer, because
// the outcome decides which callback is delivered.
void FakeMediationSdk::RequestLoad(MediationAdFormat format, std::string_view adUnitId) {
  const std::string unit(adUnitId);
  const SdkOutcome outcome = Script().Next(std::string("Load:") + ToString(format),
                                           PlatformDefault(SdkOutcome::Success(), SdkOutcome::Error(kNoFill)));
  if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return;
  if (outcome.kind == SdkOutcome::Kind::Success) {
    DeliverCallback(format, MediationCallback::Loaded, unit, 0, {}, outcome.delayFrames);
  } else {
    // UserCancel also counts as a failed load. Code 0 becomes 204, while a scripted 500 stays 500.
    DeliverCallback(format, MediationCallback::LoadFailed, unit, outcome.code == 0 ? kNoFill : outcome.code, {},
                    outcome.delayFrames);
  }
}

void FakeMediationSdk::Load(MediationAdFormat format, std::string_view adUnitId) {
  Record("Load", {ToString(format), std::string(adUnitId)});
  RequestLoad(format, adUnitId);
}

// Looks up with find, so asking about an unknown unit gives false without adding an entry.
bool FakeMediationSdk::IsReady(MediationAdFormat format, std::string_view adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = ready_.find({format, std::string(adUnitId)});
  return it != ready_.end() && it->second;
}

void FakeMediationSdk::Show(MediationAdFormat format, std::string_view adUnitId, std::string_view placement) {
  Record("Show", {ToString(format), std::string(adUnitId), std::string(placement)});
  const std::string unit(adUnitId);
  const std::string where(placement);
  // Checked before the script is asked, so a show without a ready ad leaves the queued "Show:"
  // outcomes for a later call.
  if (!IsReady(format, adUnitId)) {
    DeliverCallback(format, MediationCallback::DisplayFailed, unit, kShowBeforeLoad, where);
    return;
  }
  const SdkOutcome outcome = Script().Next(std::string("Show:") + ToString(format), SdkOutcome::Success());
  // Returns before the flag is cleared, so an unanswered show leaves the ad ready.
  if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return;
  {
    // Cleared during the call, not on delivery, so a second Show before the first one's callbacks
    // run fails with -24.
    std::lock_guard lock(mutex_);
    ready_[{format, unit}] = false;  // a shown ad is used up
  }
  if (outcome.kind == SdkOutcome::Kind::Error) {
    DeliverCallback(format, MediationCallback::DisplayFailed, unit, outcome.code, where, outcome.delayFrames);
    return;
  }
  // The callbacks share one delay, so their sequence rests on the order they are queued here. A
  // rewarded success queues four, an interstitial success three and a cancel two.
  DeliverCallback(format, MediationCallback::Displayed, unit, 0, where, outcome.delayFrames);
  if (outcome.kind == SdkOutcome::Kind::Success) {
    if (format == MediationAdFormat::Rewarded)
      DeliverCallback(format, MediationCallback::ReceivedReward, unit, 0, where, outcome.delayFrames);
    DeliverCallback(format, MediationCallback::RevenuePaid, unit, 0, where, outcome.delayFrames);
  }
  DeliverCallback(format, MediationCallback::Hidden, unit, 0, where, outcome.delayFrames);
}

// The position goes only to the journal. The load is scripted under "Load:BANNER" and adds no
// "Load" entry of its own.
void FakeMediationSdk::CreateBanner(std::string_view adUnitId, MediationViewPosition position) {
  Record("CreateBanner", {std::string(adUnitId), ToString(position)});
  RequestLoad(MediationAdFormat::Banner, adUnitId);
}

void FakeMediationSdk::SetBannerPlacement(std::string_view adUnitId, std::string_view placement) {
  Record("SetBannerPlacement", {std::string(adUnitId), std::string(placement)});
}

// Only the unit and key are journaled; the value is kept in extras_, where a later call with the
// same key replaces it.
void FakeMediationSdk::SetBannerLocalExtraParameter(std::string_view adUnitId, std::string_view key, std::any value) {
  Record("SetBannerLocalExtraParameter", {std::string(adUnitId), std::string(key)});
  std::lock_guard lock(mutex_);
  extras_.insert_or_assign({std::string(adUnitId), std::string(key)}, std::move(value));
}

// Unlike CreateBanner this starts no load; an MREC becomes ready only after a separate Load.
void FakeMediationSdk::CreateMRec(std::string_view adUnitId, float x, float y) {
  Record("CreateMRec", {std::string(adUnitId), Number(x), Number(y)});
}

void FakeMediationSdk::UpdateMRecPosition(std::string_view adUnitId, float x, float y) {
  Record("UpdateMRecPosition", {std::string(adUnitId), Number(x), Number(y)});
}

// Marks the view as shown without checking that it was created or loaded.
void FakeMediationSdk::ShowView(MediationAdFormat format, std::string_view adUnitId) {
  Record("ShowView", {ToString(format), std::string(adUnitId)});
  std::lock_guard lock(mutex_);
  shown_[{format, std::string(adUnitId)}] = true;
}

void FakeMediationSdk::HideView(MediationAdFormat format, std::string_view adUnitId) {
  Record("HideView", {ToString(format), std::string(adUnitId)});
  std::lock_guard lock(mutex_);
  shown_[{format, std::string(adUnitId)}] = false;
}

// Forgets readiness along with visibility, so the unit needs another load. Its local extras are
// kept.
void FakeMediationSdk::DestroyView(MediationAdFormat format, std::string_view adUnitId) {
  Record("DestroyView", {ToString(format), std::string(adUnitId)});
  std::lock_guard lock(mutex_);
  shown_.erase({format, std::string(adUnitId)});
  ready_.erase({format, std::string(adUnitId)});
}

// Reports one size for every format and unit, as last set by SetViewSize.
MediationViewSize FakeMediationSdk::GetViewSize(MediationAdFormat, std::string_view) const {
  std::lock_guard lock(mutex_);
  return viewSize_;
}

float FakeMediationSdk::GetScreenDensity() const {
  std::lock_guard lock(mutex_);
  return density_;
}

bool FakeMediationSdk::IsTablet() const {
  std::lock_guard lock(mutex_);
  return tablet_;
}

void FakeMediationSdk::SetAdInfoTemplate(MediationAdInfo info) {
  std::lock_guard lock(mutex_);
  template_ = std::move(info);
}

void FakeMediationSdk::SetViewSize(MediationViewSize size) {
  std::lock_guard lock(mutex_);
  viewSize_ = size;
}

void FakeMediationSdk::SetScreenDensity(float density) {
  std::lock_guard lock(mutex_);
  density_ = density;
}

void FakeMediationSdk::SetTablet(bool tablet) {
  std::lock_guard lock(mutex_);
  tablet_ = tablet;
}

// Returns a copy taken under the lock, so later changes to the stored entry do not reach the
// caller.
std::any FakeMediationSdk::BannerLocalExtra(std::string_view adUnitId, std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = extras_.find({std::string(adUnitId), std::string(key)});
  return it == extras_.end() ? std::any() : it->second;
}

bool FakeMediationSdk::IsViewShown(MediationAdFormat format, std::string_view adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = shown_.find({format, std::string(adUnitId)});
  return it != shown_.end() && it->second;
}

// Turns true when the initialize callback is delivered, not when InitializeSdk is called, and
// stays false after NeverAnswers.
bool FakeMediationSdk::Initialized() const {
  std::lock_guard lock(mutex_);
  return isInitialized_;
}

}  // namespace Engine::Sdk
