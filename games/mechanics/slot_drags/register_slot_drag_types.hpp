#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The label and slot drags, the label condition and the slot display, as Games.Mechanics.<Type>.
void RegisterSlotDragTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
