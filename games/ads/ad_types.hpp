#pragma once
#include <cstdint>
#include <string>

namespace Games::Ads {

// Where in the game an ad is asked for ("Bottom", "LevelComplete").
struct AdPlacement {
  std::string location;
  bool operator==(const AdPlacement&) const = default;
};

enum class AdErrorCode : std::int32_t {
  Unexpected,
  NoAdToShow,
  ServerResponseFailed,
  NoInternet,
  CannotShowWhileOtherShowing,
  CannotLoadWhileOtherShowing,
  ReachPlacementCapLimit,
  ReachAdUnitDailyCapLimit,
};

struct AdError {
  AdPlacement Placement;
  AdErrorCode ErrorCode = AdErrorCode::Unexpected;
  std::string Message;
};

enum class AdFormat : std::int32_t {
  Unidentified,
  Banner,
  Interstitial,
  RewardedVideo,
  AppOpen,
  Mrec,
  CollapsibleBanner,
  Native,
};

// One paid impression.
struct ImpressionData {
  std::string AdUnit;
  Ads::AdFormat AdFormat = Ads::AdFormat::Unidentified;
  std::string AdNetwork;
  double Revenue = 0.0;
};

enum class BannerSize : std::int32_t { Standard = 0, Medium = 1, Large = 2, Smart = 3, Adaptive = 4 };
enum class BannerPosition : std::int32_t { Top = 0, Bottom = 1 };

// The value names, as analytics and log lines write them; an unknown value reads "Unidentified"
// or "Unexpected" rather than an empty text.
const char* ToString(AdFormat format);
const char* ToString(AdErrorCode code);

}  // namespace Games::Ads
