#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics::Flips {

// The page and card flips, as Games.Mechanics.Flips.<Type>.
void RegisterFlipsTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics::Flips
