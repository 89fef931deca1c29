#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games {

// The game context, the game presenter and the boot component.
void RegisterGameContextAndPresenterTypes(Engine::TypeRegistry& registry);

}  // namespace Games
