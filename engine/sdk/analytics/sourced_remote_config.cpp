#include "engine/sdk/analytics/sourced_remote_config.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace Engine::Sdk {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
constexpr std::chrono::seconds kThrottleOnTooManyRequests{60};

bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::unique_ptr<SourcedRemoteConfig> SourcedRemoteConfig::FromDataFile(std::filesystem::path relativePath) {
  std::unique_ptr<SourcedRemoteConfig> config(new SourcedRemoteConfig());
  config->relativePath_ = std::move(relativePath);
  return config;
}

std::unique_ptr<SourcedRemoteConfig> SourcedRemoteConfig::FromUrl(std::string url,
                                                                  std::chrono::milliseconds timeout) {
  if (timeout <= std::chrono::milliseconds::zero())
    throw std::invalid_argument("SourcedRemoteConfig::FromUrl needs a positive timeout");
  std::unique_ptr<SourcedRemoteConfig> config(new SourcedRemoteConfig());
  config->url_ = std::move(url);
  config->timeout_ = timeout;
  return config;
}

SourcedRemoteConfig::~SourcedRemoteConfig() { inFlight_.Cancel(); }

std::optional<RemoteConfigValues> SourcedRemoteConfig::ParseValues(std::string_view json) {
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded()) {
    Log::Error("[RemoteConfig] fetched configuration is not valid JSON (" +
               std::to_string(json.size()) + " bytes): " + HttpLogPreview(json, 48));
    return std::nullopt;
  }
  if (!document.is_object()) {
    Log::Error("[RemoteConfig] fetched configuration is not a JSON object");
    return std::nullopt;
  }
  RemoteConfigValues values;
  try {
    for (const auto& [key, value] : document.items()) {
      if (value.is_null()) {
        Log::Warning("[RemoteConfig] key '" + HttpLogPreview(key, 64) + "' is null; skipped");
      } else if (value.is_string()) {
        values.emplace(key, value.get<std::string>());
      } else if (value.is_boolean()) {
        values.emplace(key, value.get<bool>() ? "true" : "false");
      } else {
        values.emplace(key, value.dump());
      }
    }
  } catch (const nlohmann::json::exception& error) {
    Log::Error(std::string("[RemoteConfig] fetched configuration could not be read: ") + error.what());
    return std::nullopt;
  }
  return values;
}

SourcedRemoteConfig::FetchOutcome SourcedRemoteConfig::FromJson(std::string_view json) {
  auto values = ParseValues(json);
  if (!values) return FetchOutcome::Failure(FetchFailureReason::Error);
  return FetchOutcome::Success(std::move(*values));
}

SourcedRemoteConfig::FetchOutcome SourcedRemoteConfig::ReadFile() const {
  if (!StaysInside(relativePath_)) {
    Log::Error("[RemoteConfig] configuration path must stay inside the data folder: " +
               HttpLogPreview(relativePath_.generic_string(), 120));
    return FetchOutcome::Failure(FetchFailureReason::Invalid);
  }
  const auto path = Paths::DataFolder() / relativePath_;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Log::Error("[RemoteConfig] cannot read configuration file '" + relativePath_.generic_string() +
               "': " + ec.message());
    return FetchOutcome::Failure(FetchFailureReason::Error);
  }
  if (size > kMaxFileBytes) {
    Log::Error("[RemoteConfig] configuration file '" + relativePath_.generic_string() + "' is too large");
    return FetchOutcome::Failure(FetchFailureReason::Error);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    Log::Error("[RemoteConfig] cannot read configuration file '" + relativePath_.generic_string() + "'");
    return FetchOutcome::Failure(FetchFailureReason::Error);
  }
  return FromJson(text.str());
}

void SourcedRemoteConfig::StartFetch(FetchDone done) {
  if (url_.empty()) {
    Complete([this, done = std::move(done)] { done(ReadFile()); });
    return;
  }
  HttpRequest request = HttpRequest::Get(url_, timeout_);
  request.headers.emplace_back("Accept", "application/json");
  inFlight_ = Http::Transport()->SendAsync(std::move(request), [done = std::move(done)](HttpResult result) {
    // `done` does nothing once this object is gone, and the destructor cancels the transfer.
    if (result.status == HttpStatus::ProtocolError && result.responseCode == 429) {
      Log::Warning("[RemoteConfig] fetch throttled by the server");
      auto outcome = FetchOutcome::Failure(FetchFailureReason::Throttled);
      outcome.throttleFor = kThrottleOnTooManyRequests;
      done(std::move(outcome));
      return;
    }
    if (!result.Succeeded()) {
      Log::Error("[RemoteConfig] fetch failed: " + std::string(ToString(result.status)) + " (" +
                 HttpLogPreview(result.error, 160) + ")");
      done(FetchOutcome::Failure(FetchFailureReason::Error));
      return;
    }
    done(FromJson(result.text));
  });
}

}  // namespace Engine::Sdk
