#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Sdk {

// The keys and ad-unit ids of the build. They are secrets of the publisher: read from a settings
// file outside the source tree, handed to the SDKs, and never written to the log (load errors name
// the file and the key, never a value).
struct SdkSettings {
  std::string attributionDevKey;
  std::string attributionAppId;  // may be empty
  std::string mediationSdkKey;
  std::string biddingAppId;
  std::string biddingBannerSlotId;
  std::string mediationBannerUnitId;
  std::string mediationInterstitialUnitId;
  std::string mediationRewardedVideoUnitId;
  std::string mediationMrecUnitId;
  std::string mediationAppOpenUnitId;
  std::string secondaryAppOpenUnitId;
  std::string secondaryCollapsibleBannerUnitId;

  // The environment variable that names the settings file when the command line does not.
  static constexpr const char* kEnvironmentVariable = "KEL_SDK_SETTINGS";
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // The command-line value when not empty, else the environment variable's, else empty.
  static std::filesystem::path PathFrom(std::string_view commandLineValue);
  // Reads a settings file: one JSON object of texts, every key of the struct present
  // (attributionAppId may be left out). A missing, oversized or malformed file, a missing key or a
  // value that is not a text is an error naming the file (and the key) and gives nothing. A value
  // that does not have its service's usual form is kept, with a warning naming the key.
  static std::optional<SdkSettings> LoadFile(const std::filesystem::path& path);
};

}  // namespace Engine::Sdk
