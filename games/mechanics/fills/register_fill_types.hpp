#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The fill actions, the stage timer and the wax-pad staging, as Games.Mechanics.<Type>.
void RegisterFillTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
