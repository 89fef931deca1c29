#pragma once
#include <charconv>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sdk {

// Where a value came from: Static when the key is neither a default nor an activated remote value.
enum class ValueSource { Static, Default, Remote };

// Numbered as the analytics platform numbers them (success 0, failure 1, pending 2).
enum class FetchStatus { Success = 0, Failure = 1, Pending = 2, NoFetchYet = 3 };
// Meaningful only while the last fetch status is Failure.
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

const char* ToString(FetchStatus status);
const char* ToString(FetchFailureReason reason);

// One value as the service holds it. Text is the source of truth; the typed reads convert it:
// - AsBool: true for "1", "true", "t", "yes", "y", "on" (ASCII case-insensitive, surrounding
//   blanks ignored); false for everything else, including "0", "false", "f", "no", "n", "off" and "".
// - AsDouble / AsLong: the whole text (surrounding blanks and one leading '+' allowed) parsed in
//   the classic locale; 0 when it is not a number, out of range, or (for AsDouble) not finite.
//   AsLong takes integers only: "7.5" and "1e3" read as 0.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  double AsDouble() const;
  std::int64_t AsLong() const;
  const std::string& AsString() const { return text_; }
  bool AsBool() const;
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

// A default value as the game declares it, stored as the service's text: bools as "true"/"false",
// numbers in their shortest round-trip form (floats as floats, so 0.1f is "0.1").
class ConfigDefault {
 public:
  ConfigDefault(bool value) : text_(value ? "true" : "false") {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) ConfigDefault(T value) : text_(Number(value)) {}
  template <std::floating_point T>
  ConfigDefault(T value) : text_(Number(value)) {}
  ConfigDefault(std::string value) : text_(std::move(value)) {}
  ConfigDefault(std::string_view value) : text_(value) {}
  ConfigDefault(const char* value) : text_(value ? value : "") {}

  const std::string& Text() const { return text_; }
  bool operator==(const ConfigDefault&) const = default;

 private:
  template <typename T>
  static std::string Number(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  }
  std::string text_;
};

using RemoteConfigDefaults = std::map<std::string, ConfigDefault, std::less<>>;
using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

struct ConfigInfo {
  FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  // Time of the last successful fetch; the epoch before any.
  std::chrono::system_clock::time_point fetchTime{};
  // Until when fetches are throttled; the epoch when they are not.
  std::chrono::system_clock::time_point throttledEndTime{};
};

// The analytics platform's remote-configuration service. Every callback runs on the main thread
// (through MainThreadQueue), never inside the call that started the operation. Fetched values
// stay invisible until activated; until then reads give the defaults.
class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual void SetDefaultsAsync(RemoteConfigDefaults defaults, std::function<void()> onComplete) = 0;
  // Fetches unless the last successful fetch is younger than cacheExpiration. The callback gets
  // true when values are available to activate (fetched or still cached).
  virtual void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool fetched)> onComplete) = 0;
  // Makes the last fetched values visible. The callback gets false when there was nothing new.
  virtual void ActivateAsync(std::function<void(bool activated)> onComplete) = 0;
  // Fetch (honouring the minimum fetch interval), then activate in the same completion.
  virtual void FetchAndActivateAsync(std::function<void(bool activated)> onComplete) = 0;

  virtual ConfigValue GetValue(std::string_view key) const = 0;
  // Keys of the defaults and of the activated values, sorted.
  virtual std::vector<std::string> GetKeys() const = 0;
  virtual ConfigInfo Info() const = 0;

  FetchStatus LastFetchStatus() const { return Info().lastFetchStatus; }
  FetchFailureReason LastFetchFailureReason() const { return Info().lastFetchFailureReason; }
  std::chrono::system_clock::time_point FetchTime() const { return Info().fetchTime; }
};

// The service's state machine (defaults, fetched and active values, fetch information), shared by
// the fake and the real implementation. Derived classes say how values are fetched and how
// completions reach the main thread. State is guarded, so reads are safe from any thread; all
// changes happen in completions on the main thread.
class RemoteConfigBase : public IRemoteConfig {
 public:
  RemoteConfigBase();
  ~RemoteConfigBase() override;

  void SetDefaultsAsync(RemoteConfigDefaults defaults, std::function<void()> onComplete) override;
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool fetched)> onComplete) override;
  void ActivateAsync(std::function<void(bool activated)> onComplete) override;
  void FetchAndActivateAsync(std::function<void(bool activated)> onComplete) override;
  ConfigValue GetValue(std::string_view key) const override;
  std::vector<std::string> GetKeys() const override;
  ConfigInfo Info() const override;

  // Used by FetchAndActivateAsync; 12 hours unless set.
  void SetMinimumFetchInterval(std::chrono::seconds interval);
  // The clock for fetch times, cache expiry and throttling; tests replace it.
  void SetClock(std::function<std::chrono::system_clock::time_point()> now);

 protected:
  struct FetchOutcome {
    FetchStatus status = FetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    RemoteConfigValues values;
    std::chrono::seconds throttleFor{0};

    static FetchOutcome Success(RemoteConfigValues values);
    static FetchOutcome Failure(FetchFailureReason reason);
  };
  using FetchDone = std::function<void(FetchOutcome)>;

  // Starts one fetch; `done` must be called once, on the main thread. After the object is gone
  // calling it does nothing.
  virtual void StartFetch(FetchDone done) = 0;
  // Runs `action` on the main thread later; the default posts to MainThreadQueue. The action is
  // dropped when the object is gone by then.
  virtual void Complete(std::function<void()> action);
  // Wraps an action so that it does nothing once this object is destroyed.
  std::function<void()> Guard(std::function<void()> action) const;

  std::chrono::system_clock::time_point Now() const;

 private:
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(bool)> onFetched);
  bool ApplyActivate();

  mutable std::mutex mutex_;
  RemoteConfigValues defaults_;
  RemoteConfigValues fetched_;
  RemoteConfigValues active_;
  bool hasFetched_ = false;
  bool fetchedIsActive_ = false;
  ConfigInfo info_;
  std::chrono::seconds minimumFetchInterval_{12 * 60 * 60};
  std::function<std::chrono::system_clock::time_point()> clock_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Engine::Sdk
