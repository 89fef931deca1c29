/*
 * Answers remote config fetches from memory and journals calls before handing them to
 * RemoteConfigBase. StartFetch takes the oldest scripted outcome or, with none queued, the current
 * server values, and Complete delivers it in the next frame, on release or by way of a worker
 * thread. Every route ends in MainThreadQueue::Post, so the delivery setting changes when an
 * action is queued, not where it runs. fakeMutex_ guards the state of this class and is not held
 * during calls to the base.
 */
#include "engine/sdk/analytics/fake_remote_config.hpp"

#include "engine/core/main_thread.hpp"

namespace Engine::Sdk {
namespace {
RemoteConfigValues Texts(const RemoteConfigDefaults& values) {
  RemoteConfigValues out;
  for (const auto& [key, value] : values) out.emplace(key, value.Text());
  return out;
}
}  // namespace

FakeRemoteConfig::FakeRemoteConfig() { SetMinimumFetchInterval(std::chrono::seconds(0)); }

// Destroying a std::thread that is still joinable ends the program, so the workers are joined
// first.
FakeRemoteConfig::~FakeRemoteConfig() { WaitForWorkers(); }

// Const because GetValue, a const call, is journaled as well.
void FakeRemoteConfig::Record(std::string method, std::string argument) const {
  std::lock_guard lock(fakeMutex_);
  calls_.push_back({std::move(method), std::move(argument)});
}

void FakeRemoteConfig::SetDefaultsAsync(RemoteConfigDefaults defaults, std::function<void()> onComplete) {
  std::string keys;
  // Every key but the first is preceded by a comma, so "lives" and "speed" give "lives,speed". The
  // keys are gathered before defaults is moved to the base.
  for (const auto& entry : defaults) keys += (keys.empty() ? "" : ",") + entry.first;
  Record("SetDefaultsAsync", keys);
  RemoteConfigBase::SetDefaultsAsync(std::move(defaults), std::move(onComplete));
}

void FakeRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool)> onComplete) {
  Record("FetchAsync", std::to_string(cacheExpiration.count()));
  RemoteConfigBase::FetchAsync(cacheExpiration, std::move(onComplete));
}

void FakeRemoteConfig::ActivateAsync(std::function<void(bool)> onComplete) {
  Record("ActivateAsync");
  RemoteConfigBase::ActivateAsync(std::move(onComplete));
}

void FakeRemoteConfig::FetchAndActivateAsync(std::function<void(bool)> onComplete) {
  Record("FetchAndActivateAsync");
  RemoteConfigBase::FetchAndActivateAsync(std::move(onComplete));
}

ConfigValue FakeRemoteConfig::GetValue(std::string_view key) const {
  Record("GetValue", std::string(key));
  return RemoteConfigBase::GetValue(key);
}

// Replaces the whole set. A fetch already started keeps the copy it took in StartFetch.
void FakeRemoteConfig::SetServerValues(const RemoteConfigDefaults& values) {
  std::lock_guard lock(fakeMutex_);
  serverValues_ = Texts(values);
}

void FakeRemoteConfig::ScriptNextFetchSuccess(const RemoteConfigDefaults& values) {
  std::lock_guard lock(fakeMutex_);
  scripted_.push_back(FetchOutcome::Success(Texts(values)));
}

void FakeRemoteConfig::ScriptNextFetchFailure(FetchFailureReason reason) {
  std::lock_guard lock(fakeMutex_);
  scripted_.push_back(FetchOutcome::Failure(reason));
}

void FakeRemoteConfig::ScriptNextFetchThrottled(std::chrono::seconds throttleFor) {
  auto outcome = FetchOutcome::Failure(FetchFailureReason::Throttled);
  outcome.throttleFor = throttleFor;
  std::lock_guard lock(fakeMutex_);
  scripted_.push_back(std::move(outcome));
}

// The callback still gets an outcome, one whose status is Pending. To keep a callback from
// arriving at all until released, use Delivery::Held.
void FakeRemoteConfig::ScriptNextFetchPending() {
  FetchOutcome outcome;
  outcome.status = FetchStatus::Pending;
  std::lock_guard lock(fakeMutex_);
  scripted_.push_back(std::move(outcome));
}

void FakeRemoteConfig::SetDelivery(Delivery delivery) {
  std::lock_guard lock(fakeMutex_);
  delivery_ = delivery;
}

void FakeRemoteConfig::StartFetch(FetchDone done) {
  FetchOutcome outcome;
  {
    // The lock ends with this block because Complete takes the same non-recursive mutex. The
    // outcome is fixed here, at the start of the fetch, even if its delivery is held for long.
    std::lock_guard lock(fakeMutex_);
    if (scripted_.empty()) {
      outcome = FetchOutcome::Success(serverValues_);
    } else {
      outcome = std::move(scripted_.front());
      scripted_.pop_front();
    }
  }
  Complete([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
}

void FakeRemoteConfig::Complete(std::function<void()> action) {
  auto guarded = Guard(std::move(action));
  std::lock_guard lock(fakeMutex_);
  // The setting is read once per completion, so a later SetDelivery does not move actions that are
  // already held.
  switch (delivery_) {
    case Delivery::NextFrame:
      MainThreadQueue::Post(std::move(guarded));
      break;
    case Delivery::Held:
      held_.push_back(std::move(guarded));
      break;
    case Delivery::WorkerThread:
      // The worker only posts; the action itself runs from the main thread queue. The thread stays
      // in workers_ until WaitForWorkers joins it.
      workers_.emplace_back([guarded = std::move(guarded)]() mutable { MainThreadQueue::Post(std::move(guarded)); });
      break;
  }
}

int FakeRemoteConfig::ReleaseHeld() {
  std::vector<std::function<void()>> released;
  {
    std::lock_guard lock(fakeMutex_);
    // Taking the list out under the lock lets the posting happen without it. Actions are posted in
    // the order they were held, and moving from them leaves the vector's size intact for the
    // result.
    released.swap(held_);
  }
  for (auto& action : released) MainThreadQueue::Post(std::move(action));
  return static_cast<int>(released.size());
}

int FakeRemoteConfig::HeldCount() const {
  std::lock_guard lock(fakeMutex_);
  return static_cast<int>(held_.size());
}

void FakeRemoteConfig::WaitForWorkers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(fakeMutex_);
    // Swapped out so that joining does not block other calls on the mutex; a second call finds an
    // empty list. On return the workers have posted, but their actions may still be waiting in the
    // queue.
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

std::vector<RemoteConfigCall> FakeRemoteConfig::Calls() const {
  std::lock_guard lock(fakeMutex_);
  return calls_;
}

int FakeRemoteConfig::CallCount(std::string_view method) const {
  std::lock_guard lock(fakeMutex_);
  int count = 0;
  // Matches the exact names passed to Record, such as "FetchAsync".
  for (const auto& call : calls_)
    if (call.method == method) ++count;
  return count;
}

void FakeRemoteConfig::ClearCalls() {
  std::lock_guard lock(fakeMutex_);
  calls_.clear();
}

}  // namespace Engine::Sdk
