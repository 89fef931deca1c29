#pragma once
#include <deque>
#include <optional>
#include <thread>

#include "engine/sdk/analytics/remote_config.hpp"

namespace Engine::Sdk {

struct RemoteConfigCall {
  std::string method;
  std::string argument;
  bool operator==(const RemoteConfigCall&) const = default;
};

// A scriptable remote-configuration service for tests. Fetches deliver the server values unless a
// one-shot outcome is queued; completions reach the main thread through MainThreadQueue, either in
// the next Drain, only after ReleaseHeld(), or posted from a worker thread. Every call is recorded.
// Fetches are never served from cache unless a minimum interval is set.
class FakeRemoteConfig final : public RemoteConfigBase {
 public:
  enum class Delivery { NextFrame, Held, WorkerThread };

  FakeRemoteConfig();
  ~FakeRemoteConfig() override;

  void SetDefaultsAsync(RemoteConfigDefaults defaults, std::function<void()> onComplete) override;
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(bool)> onComplete) override;
  void ActivateAsync(std::function<void(bool)> onComplete) override;
  void FetchAndActivateAsync(std::function<void(bool)> onComplete) override;
  ConfigValue GetValue(std::string_view key) const override;

  // What a successful fetch delivers from now on.
  void SetServerValues(const RemoteConfigDefaults& values);
  // One-shot outcomes for the next fetches, in order.
  void ScriptNextFetchSuccess(const RemoteConfigDefaults& values);
  void ScriptNextFetchFailure(FetchFailureReason reason = FetchFailureReason::Error);
  void ScriptNextFetchThrottled(std::chrono::seconds throttleFor = std::chrono::seconds(3600));
  // The fetch completes but the service still reports itself pending.
  void ScriptNextFetchPending();

  void SetDelivery(Delivery delivery);
  // Lets every held completion through (they run in the next Drain). Returns how many.
  int ReleaseHeld();
  int HeldCount() const;
  // Joins worker threads started for WorkerThread delivery: their completions are then posted.
  void WaitForWorkers();

  std::vector<RemoteConfigCall> Calls() const;
  int CallCount(std::string_view method) const;
  void ClearCalls();

 protected:
  void StartFetch(FetchDone done) override;
  void Complete(std::function<void()> action) override;

 private:
  void Record(std::string method, std::string argument = {}) const;

  mutable std::mutex fakeMutex_;
  mutable std::vector<RemoteConfigCall> calls_;
  RemoteConfigValues serverValues_;
  std::deque<FetchOutcome> scripted_;
  Delivery delivery_ = Delivery::NextFrame;
  std::vector<std::function<void()>> held_;
  std::vector<std::thread> workers_;
};

}  // namespace Engine::Sdk
