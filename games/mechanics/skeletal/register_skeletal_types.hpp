#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The skeletal-animation drag, its time check and the bone pin, as Games.Mechanics.<Type>.
void RegisterSkeletalTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
