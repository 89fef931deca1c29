#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The tap steps (remove, rotate, scale, execute an action), as Games.Mechanics.<Type>.
void RegisterTapTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
