#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The area-outcome watchers and the drags judged by where their object is, as
// Games.Mechanics.<Type>.
void RegisterAreaOutcomeTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
