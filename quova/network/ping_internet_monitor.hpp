#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/async.hpp"
#include "quova/network/internet_monitor.hpp"

namespace Quova::Network::Monitors {

// Watches internet reachability by probing a public HTTPS page at a fixed interval. Lives on its
// own "InternetMonitor" object that survives scene loads; at most one exists at a time, and a new
// one (New) replaces the old altogether. A probe counts as reachable unless the request ended in
// a connection error (refused, unresolved, TLS failure, time-out): any answer, even an HTTP error
// status, proves the network works.
class PingInternetMonitor final : public Engine::Component, public IInternetMonitor {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The probe target when nothing else is configured: a page built to answer every client fast.
  static constexpr const char* kDefaultPingDomain = "https://www.google.com/generate_204";

  // Both in seconds. A zero time-out would leave a probe unbounded, so it is raised to 1 second.
  static Engine::Ref<PingInternetMonitor> New(uint16_t pingInterval, uint16_t pingTimeout);
  // The current monitor (empty when none was made or it was destroyed).
  static Engine::Ref<PingInternetMonitor> Instance();

  // Probe targets, probed in turn (a setting; the default is kDefaultPingDomain). Entries must be
  // https:// URLs (http:// only while Engine::Http::AllowInsecure() is on); a list with an
  // invalid entry is refused with a log line and the old list stays. An empty list restores the
  // default.
  static bool SetPingDomains(std::vector<std::string> urls);
  static const std::vector<std::string>& PingDomains();

  explicit PingInternetMonitor(Key) {}

  Engine::Event<InternetState>& OnNetworkStateChanged() override { return onNetworkStateChanged_; }
  bool IsMonitoring() const { return isMonitoring_; }
  InternetState CurrentInternetState() const { return currentInternetState_; }

  // Starts the probe loop (first probe at once); does nothing while already probing.
  void StartMonitor();
  // Stops the probe loop (an unfinished probe is abandoned); does nothing while not probing.
  void StopMonitor();

  bool WantsFrameSteps() const override { return false; }

 protected:
  // The loop belongs to the object, as a routine would: it ends when the object goes inactive
  // or is destroyed, and IsMonitoring follows.
  void OnDisable() override { StopMonitor(); }
  void OnDestroy() override;

 private:
  Engine::Task<> ProbeLoop(Engine::CancellationToken token);
  void Publish(InternetState state);

  Engine::Event<InternetState> onNetworkStateChanged_;
  bool isMonitoring_ = false;
  InternetState currentInternetState_ = InternetState::Unknown;
  std::optional<Engine::CancellationTokenSource> monitorCor_;
};

}  // namespace Quova::Network::Monitors
