#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The script's waits and the conditions they ask, as Games.Mechanics.<Type>.
void RegisterConditionAndFlowTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
