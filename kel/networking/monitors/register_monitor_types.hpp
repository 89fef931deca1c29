#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Networking::Monitors {

// Declares NetworkMonitor to the type registry, with its template fields.
void RegisterMonitorTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Networking::Monitors
