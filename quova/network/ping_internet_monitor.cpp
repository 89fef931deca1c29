/*
 * Probes a list of URLs in turn over HTTP and tells listeners when reachability changes. New sets
 * up the monitor without starting it; StartMonitor then launches ProbeLoop, where each pass
 * requests one URL, hands the outcome to Publish and waits. The URL list and timings sit in a
 * shared module read on each pass, so a new list reaches a running loop. StopMonitor ends the loop
 * through its cancellation token.
 */
#include "quova/network/ping_internet_monitor.hpp"

#include <chrono>
#include <exception>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/http.hpp"
#include "engine/net/http_task.hpp"

namespace Quova::Network::Monitors {

const char* ToString(InternetState state) {
  switch (state) {
    case InternetState::Unknown:
      return "Unknown";
    case InternetState::Available:
      return "Available";
    case InternetState::Unavailable:
      return "Unavailable";
  }
  return "Unknown";
}

namespace {

// Everything the monitor shares across instances, per engine, so a fresh engine starts clean.
struct MonitorModule final : Engine::IEngineModule {
  Engine::Ref<PingInternetMonitor> instance;
  double waitForSecs = 0.0;
  int timeout = 1;
  // Carries over from one monitor to the next, so successive monitors keep probing in turn.
  std::size_t currentDomainIndex = 0;
  // Must not be empty, because ProbeLoop takes its index modulo the size; SetPingDomains turns an
  // empty list into the default.
  std::vector<std::string> pingDomains{PingInternetMonitor::kDefaultPingDomain};
};

MonitorModule& Module() { return Engine::Player::Module<MonitorModule>(); }

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Engine::Ref<PingInternetMonitor> PingInternetMonitor::New(uint16_t pingInterval, uint16_t pingTimeout) {
  auto& module = Module();
  if (auto old = module.instance) {
    old->StopMonitor();
    // Its listeners go with it at once; the object itself goes at the end of the frame.
    old->onNetworkStateChanged_.Clear();
    Engine::Object::Destroy(old->SceneObjectRef());
  }
  module.instance = {};

  if (pingTimeout == 0) {
    Engine::Log::Warning("[PingInternetMonitor] New : a probe time-out of 0 s is not allowed; using 1 s.");
    pingTimeout = 1;
  }
  module.timeout = pingTimeout;

  auto object = Engine::SceneObject::Create("InternetMonitor");
  auto monitor = object->AddComponent<PingInternetMonitor>(Key{});
  // The replaced monitor's OnDestroy comes later and clears this slot only if it still holds that
  // monitor, so the new one stays.
  module.instance = monitor;
  Engine::SceneObject::DontDestroyOnLoad(object);

  module.waitForSecs = pingInterval;
  return monitor;
}

Engine::Ref<PingInternetMonitor> PingInternetMonitor::Instance() { return Module().instance; }

bool PingInternetMonitor::SetPingDomains(std::vector<std::string> urls) {
  auto& module = Module();
  if (urls.empty()) {
    module.pingDomains = {kDefaultPingDomain};
    module.currentDomainIndex = 0;
    return true;
  }
  for (const auto& url : urls) {
    const bool secure = StartsWith(url, "https://");
    const bool plain = StartsWith(url, "http://");
    if (secure || (plain && Engine::Http::AllowInsecure())) continue;
    Engine::Log::Error("[PingInternetMonitor] SetPingDomains : refused probe URL '" + Engine::HttpLogUrl(url) +
                       "' (an https:// address is required); the probe list is unchanged.");
    return false;
  }
  module.pingDomains = std::move(urls);
  // Keeps the turn inside the new list: index 4 with 3 URLs becomes 1.
  module.currentDomainIndex %= module.pingDomains.size();
  return true;
}

const std::vector<std::string>& PingInternetMonitor::PingDomains() { return Module().pingDomains; }

void PingInternetMonitor::StartMonitor() {
  if (isMonitoring_) return;
  if (IsDestroyed() || IsDestroyPending() || !IsActiveAndEnabled()) {
    Engine::Log::Warning(
        "[PingInternetMonitor] StartMonitor : the monitor's object is inactive or destroyed; not started.");
    return;
  }
  monitorCor_.emplace();
  isMonitoring_ = true;
  ProbeLoop(monitorCor_->Token()).Forget();
}

void PingInternetMonitor::StopMonitor() {
  if (!isMonitoring_) return;
  // Cleared before the cancel, so a nested StopMonitor returns at the guard above.
  isMonitoring_ = false;
  // Taken out first: cancelling resumes the loop inside this call.
  auto routine = std::move(monitorCor_);
  // A moved-from optional still counts as engaged, so it is emptied explicitly.
  monitorCor_.reset();
  if (routine) routine->Cancel();
}

void PingInternetMonitor::OnDestroy() {
  StopMonitor();
  onNetworkStateChanged_.Clear();
  // TryModule: during an engine reset the module may already be gone.
  if (auto* module = Engine::Player::TryModule<MonitorModule>(); module && module->instance.RawUnchecked() == this)
    module->instance = {};
}

Engine::Task<> PingInternetMonitor::ProbeLoop(Engine::CancellationToken token) {
  while (true) {
    auto& module = Module();
    // Copied, since SetPingDomains may replace the list while the request is awaited.
    const std::string url = module.pingDomains[module.currentDomainIndex % module.pingDomains.size()];
    // Advanced before the wait, so a failed or cancelled probe still uses up its turn.
    module.currentDomainIndex = (module.currentDomainIndex + 1) % module.pingDomains.size();

    InternetState state = InternetState::Unavailable;
    try {
      auto request = Engine::HttpRequest::Get(url, std::chrono::seconds(module.timeout));
      Engine::HttpResult result = co_await Engine::SendHttpAsync(std::move(request), token);
      state =
          result.status == Engine::HttpStatus::ConnectionError ? InternetState::Unavailable : InternetState::Available;
    } catch (const Engine::OperationCanceledException&) {
      // Cancellation has to end the loop, not count as an unreachable network, so it is caught
      // ahead of the general handler.
      throw;
    } catch (const std::exception& e) {
      // A transport that cannot even start the request cannot reach anything either.
      Engine::Log::Error(std::string("[PingInternetMonitor] Probe : the request could not be sent: ") + e.what());
    }
    // Catches a stop that did not surface as an exception from the request, so a stopped monitor
    // publishes nothing.
    token.ThrowIfCancellationRequested();
    Publish(state);
    // The wait starts after the probe ends: with a 5 s interval and a 2 s probe, the next one
    // begins about 7 s after the last began.
    co_await Engine::Async::Delay(Module().waitForSecs, token);
  }
}

void PingInternetMonitor::Publish(InternetState state) {
  // On a fresh monitor, Available, Available, Unavailable raises the event for the first and third
  // only.
  const bool notify = currentInternetState_ == InternetState::Unknown || currentInternetState_ != state;
  // Stored before the raise, so a listener that reads the monitor sees the state it is told.
  currentInternetState_ = state;
  if (!notify) return;
  try {
    onNetworkStateChanged_.Raise(state);
  } catch (const std::exception& e) {
    // A throwing listener does not end the probe loop, and the stored state means this change is
    // not raised again.
    Engine::Log::Error(std::string("[PingInternetMonitor] OnNetworkStateChanged : a listener failed: ") + e.what());
  }
}

}  // namespace Quova::Network::Monitors
