#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The drag to rotate, as Games.Mechanics.DragRotate.
void RegisterRotateDragTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
