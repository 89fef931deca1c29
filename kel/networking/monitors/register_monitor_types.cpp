/*
 * Registers NetworkMonitor with its three public settings as named fields; the connection state
 * and the routine handle are left out, being runtime data.
 */
#include "kel/networking/monitors/register_monitor_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/networking/monitors/network_monitor.hpp"

namespace Kel::Networking::Monitors {

void RegisterMonitorTypes(Engine::TypeRegistry& registry) {
  registry.Register<NetworkMonitor>("Kel.Networking.Monitors.NetworkMonitor")
      .Field("checkInterval", &NetworkMonitor::checkInterval)
      .Field("probeUrl", &NetworkMonitor::probeUrl)
      .Field("probeTimeout", &NetworkMonitor::probeTimeout);
}

}  // namespace Kel::Networking::Monitors
