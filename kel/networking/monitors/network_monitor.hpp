#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/routines/routine.hpp"
#include "engine/core/event.hpp"

namespace Kel::Networking::Monitors {

class INetworkMonitor {
 public:
  virtual ~INetworkMonitor() = default;
  virtual bool ConnectedToInternet() const = 0;
  virtual Engine::Event<bool>& OnConnectionStatusChange() = 0;
};

// Watches whether the internet can be reached by fetching a probe page every checkInterval
// seconds of game time, and tells listeners when the answer changes. The probe goes over HTTPS
// through Engine::Http and is bounded by probeTimeout, so a silent network cannot hold the loop.
// The loop belongs to the component: it ends when the component is switched off or destroyed.
class NetworkMonitor : public Engine::Component, public INetworkMonitor {
 public:
  float checkInterval = 60.0f;
  std::string probeUrl = "https://clients3.google.com/generate_204";
  float probeTimeout = 10.0f;

  bool ConnectedToInternet() const override { return connected_; }
  Engine::Event<bool>& OnConnectionStatusChange() override { return onConnectionStatusChange_; }

  void StartMonitorInternet();
  void StopMonitorInternet();
  bool IsMonitoring() const { return monitorCor_.IsValid(); }
  bool WantsFrameSteps() const override { return false; }

 protected:
  // Routines survive a disabled component, so the loop is stopped here by hand.
  void OnDisable() override;

 private:
  Engine::Routine MonitorLoop();
  Engine::Routine Check();
  void SetConnected(bool value);

  bool connected_ = false;
  Engine::RoutineHandle monitorCor_;
  Engine::Event<bool> onConnectionStatusChange_;
};

}  // namespace Kel::Networking::Monitors
