/*
 * Supplies RemoteConfigBase with fetch outcomes from a JSON object, read from a file or an HTTP
 * endpoint. StartFetch picks the source, both paths pass their text through FromJson and
 * ParseValues, and the result goes to the base through `done`. Parsing is all or nothing: apart
 * from skipped null members, a problem discards the whole document, so the previously fetched
 * values remain.
 */
#include "engine/sdk/analytics/sourced_remote_config.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "engine/io/json_depth.hpp"

namespace Engine::Sdk {
namespace {

// Applied both to the file read and to the HTTP response body: 4,194,304 bytes.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
// A value is kept as its JSON text, and writing that text recurses once per level.
constexpr std::size_t kMaxNesting = 64;
// Used for every 429 answer: one handled at 10:00:00 sets throttledEndTime to 10:01:00.
constexpr std::chrono::seconds kThrottleOnTooManyRequests{60};

// A check of the path's text alone, without touching the disk. The root tests catch Windows forms
// such as "C:x" and "/x", which is_absolute() does not count as absolute. Any ".." is refused,
// even in "a/../b", which would end up inside.
bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::unique_ptr<SourcedRemoteConfig> SourcedRemoteConfig::FromDataFile(std::filesystem::path relativePath) {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<SourcedRemoteConfig> config(new SourcedRemoteConfig());
  config->relativePath_ = std::move(relativePath);
  return config;
}

std::unique_ptr<SourcedRemoteConfig> SourcedRemoteConfig::FromUrl(std::string url, std::chrono::milliseconds timeout) {
  if (timeout <= std::chrono::milliseconds::zero())
    throw std::invalid_argument("SourcedRemoteConfig::FromUrl needs a positive timeout");
  std::unique_ptr<SourcedRemoteConfig> config(new SourcedRemoteConfig());
  config->url_ = std::move(url);
  config->timeout_ = timeout;
  return config;
}

SourcedRemoteConfig::~SourcedRemoteConfig() { inFlight_.Cancel(); }

std::optional<RemoteConfigValues> SourcedRemoteConfig::ParseValues(std::string_view json) {
  // The false argument turns exceptions off, so a syntax error comes back as a discarded value.
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded()) {
    // Sizes only: the text may be anything, a key among it.
    Log::Error("[RemoteConfig] fetched configuration is not valid JSON (" + std::to_string(json.size()) + " bytes)");
    return std::nullopt;
  }
  if (!document.is_object()) {
    Log::Error(std::string("[RemoteConfig] fetched configuration is not a JSON object but ") + document.type_name());
    return std::nullopt;
  }
  // Has to run before the loop, where dump() recurses through nested arrays and objects.
  if (JsonNestedDeeperThan(document, kMaxNesting)) {
    Log::Error("[RemoteConfig] fetched configuration is nested deeper than " + std::to_string(kMaxNesting) + " levels");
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
        // Numbers, arrays and objects are written compactly: 7.50 becomes "7.5" and {"a": 1}
        // becomes {"a":1}.
        values.emplace(key, value.dump());
      }
    }
  } catch (const nlohmann::json::exception& error) {
    // Only the id is logged, since the exception's message can quote parts of the input.
    Log::Error("[RemoteConfig] fetched configuration could not be read (JSON error " + std::to_string(error.id) + ")");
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
  // Checked at each fetch and not in FromDataFile, so a bad path shows up as a failed fetch with
  // reason Invalid instead of an exception.
  if (!StaysInside(relativePath_)) {
    Log::Error("[RemoteConfig] configuration path must stay inside the data folder: " +
               HttpLogPreview(relativePath_.generic_string(), 120));
    return FetchOutcome::Failure(FetchFailureReason::Invalid);
  }
  const auto shown = relativePath_.generic_string();
  // Opened step by step without following links: a link in the data folder cannot lead out.
  auto text = FileSystem::ReadAllTextBelow(Paths::DataFolder(), relativePath_, kMaxFileBytes);
  if (!text) {
    const auto& error = text.Error();
    Log::Error("[RemoteConfig] cannot read configuration file '" + shown + "': " +
               (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory
                    ? std::string("a symbolic link or not a folder on the way, refused")
                : error == std::errc::file_too_large ? std::string("too large")
                                                     : error.message()));
    return FetchOutcome::Failure(FetchFailureReason::Error);
  }
  return FromJson(text.Value());
}

void SourcedRemoteConfig::StartFetch(FetchDone done) {
  // An empty url_ is what marks a file source, as FromDataFile leaves it unset.
  if (url_.empty()) {
    // The file is read inside the completion, not in this call, so StartFetch returns at once and
    // the read takes place on the main thread. Complete drops the action if the object is gone,
    // which makes capturing `this` possible.
    Complete([this, done = std::move(done)] { done(ReadFile()); });
    return;
  }
  HttpRequest request = HttpRequest::Get(url_, timeout_);
  request.headers.emplace_back("Accept", "application/json");
  request.maxResponseBytes = kMaxFileBytes;
  // The handle is kept so that the destructor can cancel the transfer.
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
