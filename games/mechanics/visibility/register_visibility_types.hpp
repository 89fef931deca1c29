#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The select-driven visibility step and fade, as Games.Mechanics.<Type>.
void RegisterVisibilityTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
