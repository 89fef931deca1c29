#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The script's waits, the conditions they ask and the tool-level steps, as Games.Mechanics.<Type>.
void RegisterConditionAndFlowTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
