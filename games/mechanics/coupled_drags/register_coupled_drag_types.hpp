#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The group drag and the linked-object drag with their parts, as Games.Mechanics.<Type>.
void RegisterCoupledDragTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
