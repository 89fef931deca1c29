/*
 * Keeps three maps of value texts (defaults, fetched, active) plus the fetch information, and
 * moves data between them in steps. A fetch fills only the fetched map, activation copies it over
 * the active one, and reads look in the active map first and then in the defaults. StartFetch and
 * Complete are the virtual seams through which a derived class supplies outcomes and schedules
 * callbacks. One mutex guards the state and is released before user callbacks run, so those may
 * call back into the object.
 */
#include "engine/sdk/analytics/remote_config.hpp"

#include <cmath>
#include <set>

#include "engine/core/main_thread.hpp"

namespace Engine::Sdk {
namespace {

// The result is a view into the caller's text, so it lives only as long as that text. Text made
// only of blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  // Spelled out because std::isspace depends on the C locale and must not be given a negative
  // char.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// For example " +7 " becomes "7", while "+-7" keeps its plus and a lone "+" stays, so from_chars
// rejects both.
std::string_view NumberText(std::string_view text) {
  text = Trimmed(text);
  // from_chars takes no leading '+'; one is allowed, a sign after it is still an error.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

// Only `text` is folded, so `lower` must already be lower case. Bytes outside A to Z are compared
// unchanged.
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

const char* ToString(FetchStatus status) {
  switch (status) {
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
    case FetchStatus::NoFetchYet:
      return "NoFetchYet";
  }
  // Reached only by a number cast to the enum that matches none of its enumerators.
  return "Unknown";
}

const char* ToString(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid:
      return "Invalid";
    case FetchFailureReason::Throttled:
      return "Throttled";
    case FetchFailureReason::Error:
      return "Error";
  }
  return "Unknown";
}

double ConfigValue::AsDouble() const {
  const std::string_view text = NumberText(text_);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "7.5abc" stops at 'a' and gives 0, not 7.5. The finite
  // check is needed because from_chars accepts "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
  return value;
}

std::int64_t ConfigValue::AsLong() const {
  const std::string_view text = NumberText(text_);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "7.5" parses as 7 but stops at the point, so the result is 0. 9223372036854775808, one above
  // the largest value, sets an out-of-range error and gives 0 too.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool ConfigValue::AsBool() const {
  const std::string_view text = Trimmed(text_);
  for (std::string_view yes : {"1", "true", "t", "yes", "y", "on"})
    if (EqualsLower(text, yes)) return true;
  return false;
}

RemoteConfigBase::FetchOutcome RemoteConfigBase::FetchOutcome::Success(RemoteConfigValues values) {
  FetchOutcome outcome;
  outcome.status = FetchStatus::Success;
  outcome.values = std::move(values);
  return outcome;
}

// throttleFor stays zero here, so a caller reporting Throttled has to set it on the result, or the
// throttle ends at the moment it is recorded.
RemoteConfigBase::FetchOutcome RemoteConfigBase::FetchOutcome::Failure(FetchFailureReason reason) {
  FetchOutcome outcome;
  outcome.status = FetchStatus::Failure;
  outcome.reason = reason;
  return outcome;
}

RemoteConfigBase::RemoteConfigBase() = default;
RemoteConfigBase::~RemoteConfigBase() = default;

// Captures the liveness token weakly, since a shared copy would keep it alive and defeat the test.
// The token is checked only as the action starts, so the object must be destroyed on the thread
// that runs these actions.
std::function<void()> RemoteConfigBase::Guard(std::function<void()> action) const {
  return [alive = std::weak_ptr<char>(alive_), action = std::move(action)] {
    if (!alive.expired() && action) action();
  };
}

void RemoteConfigBase::Complete(std::function<void()> action) { MainThreadQueue::Post(Guard(std::move(action))); }

std::chrono::system_clock::time_point RemoteConfigBase::Now() const {
  std::function<std::chrono::system_clock::time_point()> clock;
  {
    std::lock_guard lock(mutex_);
    clock = clock_;
  }
  // The clock is called after the lock is released, so a replacement clock may use this object
  // without deadlocking on the non-recursive mutex.
  return clock ? clock() : std::chrono::system_clock::now();
}

void RemoteConfigBase::SetMinimumFetchInterval(std::chrono::seconds interval) {
  std::lock_guard lock(mutex_);
  minimumFetchInterval_ = interval;
}

void RemoteConfigBase::SetClock(std::function<std::chrono::system_clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(now);
}

void RemoteConfigBase::SetDefaultsAsync(RemoteConfigDefaults defaults, std::function<void()> onComplete) {
  RemoteConfigValues texts;
  // Converted before the completion is queued, so the action carries plain texts. The whole
  // defaults map is replaced later, and keys absent from the new set disappear.
  for (const auto& [key, value] : defaults) texts.emplace(key, value.Text());
  Complete([this, texts = std::move(texts), onComplete = std::move(onComplete)]() mutable {
    {
      std::lock_guard lock(mutex_);
      defaults_ = std::move(texts);
    }
    if (onComplete) onComplete();
  });
}

void RemoteConfigBase::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool)> onComplete) {
  Fetch(cacheExpiration, std::move(onComplete));
}

void RemoteConfigBase::Fetch(std::chrono::seconds cacheExpiration, std::function<void(bool)> onFetched) {
  const auto now = Now();
  bool cached = false;
  {
    std::lock_guard lock(mutex_);
    // With an expiration of 3600 s, a success 3599 s old is reused and one exactly 3600 s old is
    // fetched again. A failed or pending last fetch also rules out the cache, even though older
    // fetched values are still held.
    cached = hasFetched_ && info_.lastFetchStatus == FetchStatus::Success && now - info_.fetchTime < cacheExpiration;
    // Set within the call itself, so Info() reports Pending before any completion has run.
    if (!cached) info_.lastFetchStatus = FetchStatus::Pending;
  }
  if (cached) {
    Complete([onFetched = std::move(onFetched)] {
      if (onFetched) onFetched(true);
    });
    return;
  }
  StartFetch([this, alive = std::weak_ptr<char>(alive_), onFetched = std::move(onFetched)](FetchOutcome outcome) {
    // Must come before Now() and the lock, because both touch members through the raw `this`.
    if (alive.expired()) return;
    const auto at = Now();
    bool ok = false;
    {
      std::lock_guard lock(mutex_);
      info_.lastFetchStatus = outcome.status;
      switch (outcome.status) {
        case FetchStatus::Success:
          fetched_ = std::move(outcome.values);
          hasFetched_ = true;
          // Any successful fetch counts as new, even when its values equal the active ones, so the
          // next activation returns true.
          fetchedIsActive_ = false;
          info_.fetchTime = at;
          info_.throttledEndTime = {};
          ok = true;
          break;
        case FetchStatus::Failure:
          // A failure leaves the fetched values and fetchTime untouched, so an earlier fetch can
          // still be activated.
          info_.lastFetchFailureReason = outcome.reason;
          if (outcome.reason == FetchFailureReason::Throttled) info_.throttledEndTime = at + outcome.throttleFor;
          break;
        case FetchStatus::Pending:
        case FetchStatus::NoFetchYet:
          // NoFetchYet is folded into Pending, since a fetch has been started by now. `ok` stays
          // false in both cases.
          info_.lastFetchStatus = FetchStatus::Pending;
          break;
      }
    }
    // Called after the lock's scope ends: the callback from FetchAndActivateAsync enters
    // ApplyActivate, which takes the same mutex.
    if (onFetched) onFetched(ok);
  });
}

bool RemoteConfigBase::ApplyActivate() {
  std::lock_guard lock(mutex_);
  if (!hasFetched_ || fetchedIsActive_) return false;
  // Replaces the whole map instead of merging. If active holds a and b and the new fetch has only
  // a, b reads as its default again.
  active_ = fetched_;
  fetchedIsActive_ = true;
  return true;
}

void RemoteConfigBase::ActivateAsync(std::function<void(bool)> onComplete) {
  Complete([this, onComplete = std::move(onComplete)] {
    const bool activated = ApplyActivate();
    if (onComplete) onComplete(activated);
  });
}

void RemoteConfigBase::FetchAndActivateAsync(std::function<void(bool)> onComplete) {
  std::chrono::seconds interval;
  {
    std::lock_guard lock(mutex_);
    interval = minimumFetchInterval_;
  }
  // A cached fetch passes true, but when its values are already active ApplyActivate returns
  // false, and so does the callback.
  Fetch(interval, [this, onComplete = std::move(onComplete)](bool fetched) {
    const bool activated = fetched && ApplyActivate();
    if (onComplete) onComplete(activated);
  });
}

ConfigValue RemoteConfigBase::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // Presence of the key decides, not its content, so an empty remote text still hides the default.
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, ValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second, ValueSource::Default);
  return ConfigValue({}, ValueSource::Static);
}

std::vector<std::string> RemoteConfigBase::GetKeys() const {
  std::lock_guard lock(mutex_);
  std::set<std::string, std::less<>> keys;
  for (const auto& entry : defaults_) keys.insert(entry.first);
  for (const auto& entry : active_) keys.insert(entry.first);
  return {keys.begin(), keys.end()};
}

ConfigInfo RemoteConfigBase::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

}  // namespace Engine::Sdk
