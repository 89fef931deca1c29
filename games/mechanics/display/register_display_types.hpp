#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The sprite, finished-target, sequence and canvas display components, as Games.Mechanics.<Type>.
void RegisterDisplayTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
