#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The hold steps, as Games.Mechanics.<Type>.
void RegisterHoldTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
