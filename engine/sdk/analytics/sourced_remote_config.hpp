#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/net/http.hpp"
#include "engine/sdk/analytics/remote_config.hpp"

namespace Engine::Sdk {

// The remote-configuration service with real values: one JSON object (key to value) read either
// from a file under the data folder or from an HTTPS endpoint through Engine::Http. Strings are
// taken as they stand, booleans as "true"/"false", numbers in their JSON form, arrays and objects
// as their JSON text; null members are skipped. Anything unreadable (missing file, failing server,
// malformed JSON, not an object) makes the fetch a Failure with a logged error. An HTTP 429 answer
// counts as throttled.
class SourcedRemoteConfig final : public RemoteConfigBase {
 public:
  // relativePath must stay inside the data folder (no absolute path, no "..").
  static std::unique_ptr<SourcedRemoteConfig> FromDataFile(std::filesystem::path relativePath);
  static std::unique_ptr<SourcedRemoteConfig> FromUrl(std::string url, std::chrono::milliseconds timeout);
  ~SourcedRemoteConfig() override;

  // Parses the JSON object into value texts; nullopt (with a logged error) when it cannot.
  static std::optional<RemoteConfigValues> ParseValues(std::string_view json);

 protected:
  void StartFetch(FetchDone done) override;

 private:
  SourcedRemoteConfig() = default;
  FetchOutcome ReadFile() const;
  static FetchOutcome FromJson(std::string_view json);

  std::filesystem::path relativePath_;
  std::string url_;
  std::chrono::milliseconds timeout_{0};
  HttpOperation inFlight_;
};

}  // namespace Engine::Sdk
