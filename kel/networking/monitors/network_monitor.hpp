#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/routines/routine.hpp"
#include "kel/util/listeners.hpp"

namespace Kel::Networking::Monitors {

// Declares NetworkMonitor to the type registry, with its template fields.
void RegisterMonitorTypes();

class INetworkMonitor {
 public:
  virtual ~INetworkMonitor() = default;
  virtual bool ConnectedToInternet() const = 0;
  virtual Util::Listeners<bool>& OnConnectionStatusChange() = 0;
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
  Util::Listeners<bool>& OnConnectionStatusChange() override { return onConnectionStatusChange_; }

  void StartMonitorInternet();
  void StopMonitorInternet();
  bool IsMonitoring() const { return monitorCor_.IsValid(); }
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Routine MonitorLoop();
  Engine::Routine Check();
  void SetConnected(bool value);

  bool connected_ = false;
  Engine::RoutineHandle monitorCor_;
  Util::Listeners<bool> onConnectionStatusChange_;
};

}  // namespace Kel::Networking::Monitors
