#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games {

// The old-mechanic hint player, as Games.HintPlayerOldMechanic.
void RegisterOldMechanicTypes(Engine::TypeRegistry& r);

}  // namespace Games
