#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics::Erase {

// The erase mechanic's steps, conditions and components, as Games.Mechanics.Erase.<Type>.
void RegisterEraseTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics::Erase
