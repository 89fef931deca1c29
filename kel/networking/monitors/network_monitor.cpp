#include "kel/networking/monitors/network_monitor.hpp"

#include <chrono>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/net/http.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Kel::Networking::Monitors {

namespace {
// Cancels a probe still in flight when its check is abandoned (loop stopped, component gone), so
// its answer never arrives for a check that no longer exists.
struct ProbeGuard {
  Engine::HttpOperation operation;
  ~ProbeGuard() {
    if (operation.IsPending()) operation.Cancel();
  }
};
struct ProbeSlot {
  bool done = false;
  bool succeeded = false;
};
}  // namespace

void NetworkMonitor::StartMonitorInternet() {
  if (monitorCor_.IsValid()) Engine::StopRoutine(monitorCor_);
  monitorCor_ = Engine::StartRoutine(*this, MonitorLoop());
}

void NetworkMonitor::OnDisable() { StopMonitorInternet(); }

void NetworkMonitor::StopMonitorInternet() {
  Engine::StopRoutine(monitorCor_);
  monitorCor_ = {};
}

Engine::Routine NetworkMonitor::MonitorLoop() {
  while (true) {
    co_yield Check();
    co_yield Engine::Routines::WaitForSeconds(checkInterval);
  }
}

Engine::Routine NetworkMonitor::Check() {
  co_yield Engine::Routines::WaitForEndOfFrame{};
  auto slot = std::make_shared<ProbeSlot>();
  ProbeGuard guard;
  const auto timeout = std::chrono::milliseconds(static_cast<long long>(std::max(probeTimeout, 0.001f) * 1000.0f));
  guard.operation = Engine::Http::GetAsync(probeUrl, timeout, [slot](Engine::HttpResult result) {
    slot->succeeded = result.Succeeded();
    slot->done = true;
  });
  // The frame owns the slot; the predicate only reads it (g++ 12 mishandles owning captures in
  // temporaries of a co_yield expression).
  ProbeSlot* raw = slot.get();
  Engine::Routines::WaitUntil answered([raw] { return raw->done; });
  if (!raw->done) {
    co_yield std::move(answered);
  }
  SetConnected(raw->succeeded);
}

void NetworkMonitor::SetConnected(bool value) {
  if (value == connected_) return;
  connected_ = value;
  Engine::Log::Info(std::string("Connection Status Changed: ") + (value ? "True" : "False"));
  onConnectionStatusChange_.Raise(value);
}

}  // namespace Kel::Networking::Monitors
