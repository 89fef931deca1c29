#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The push, path, plug, multi-direction and hold-to-move drags, as Games.Mechanics.<Type>.
void RegisterAxisDragTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
