/*
 * Turns ad formats and ad error codes into fixed text, with one switch per enum. The returned
 * pointers refer to string literals, so they stay valid for the whole run and the caller must not
 * free them.
 */
#include "games/ads/ad_types.hpp"

namespace Games::Ads {

const char* ToString(AdFormat format) {
  // With no default label, a compiler that checks enum switches can point out a format added to
  // the enum but not here.
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::RewardedVideo:
      return "RewardedVideo";
    case AdFormat::AppOpen:
      return "AppOpen";
    case AdFormat::Mrec:
      return "Mrec";
    case AdFormat::CollapsibleBanner:
      return "CollapsibleBanner";
    case AdFormat::Native:
      return "Native";
    case AdFormat::Unidentified:
      break;
  }
  return "Unidentified";
}

const char* ToString(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoAdToShow:
      return "NoAdToShow";
    case AdErrorCode::ServerResponseFailed:
      return "ServerResponseFailed";
    case AdErrorCode::NoInternet:
      return "NoInternet";
    case AdErrorCode::CannotShowWhileOtherShowing:
      return "CannotShowWhileOtherShowing";
    case AdErrorCode::CannotLoadWhileOtherShowing:
      return "CannotLoadWhileOtherShowing";
    case AdErrorCode::ReachPlacementCapLimit:
      return "ReachPlacementCapLimit";
    case AdErrorCode::ReachAdUnitDailyCapLimit:
      return "ReachAdUnitDailyCapLimit";
    case AdErrorCode::Unexpected:
      // Breaks out to the shared return, which also serves an integer cast to the enum that
      // matches no case, such as 42.
      break;
  }
  return "Unexpected";
}

}  // namespace Games::Ads
