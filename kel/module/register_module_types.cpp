#include "engine/registry/type_builder.hpp"
#include "kel/module/module_installer.hpp"
#include "kel/networking/monitors/network_monitor.hpp"

namespace Kel::Module {

// Declares the installer components to the type registry (templates may hold them).
void RegisterModuleTypes() {
  auto& registry = Engine::TypeRegistry::Instance();
  registry.Register<MonoModuleInstaller>("Module.MonoModuleInstaller").NoFactory();
  registry.Register<AutoModuleInstaller>("Module.AutoModuleInstaller").Base<MonoModuleInstaller>();
}

}  // namespace Kel::Module

namespace Kel::Networking::Monitors {

void RegisterMonitorTypes() {
  Engine::TypeRegistry::Instance()
      .Register<NetworkMonitor>("Kel.Networking.Monitors.NetworkMonitor")
      .Field("checkInterval", &NetworkMonitor::checkInterval)
      .Field("probeUrl", &NetworkMonitor::probeUrl)
      .Field("probeTimeout", &NetworkMonitor::probeTimeout);
}

}  // namespace Kel::Networking::Monitors
