#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The tap switches and the condition that reads them, as Games.Mechanics.<Type>.
void RegisterSwitchTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
