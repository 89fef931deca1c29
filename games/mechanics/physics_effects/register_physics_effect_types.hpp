#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics {

// The jump effect, the body-adding step and the touch-to-front order, as Games.Mechanics.<Type>.
void RegisterPhysicsEffectTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics
