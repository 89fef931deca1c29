#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games::Mechanics::Hints {

// The hint actions of the mechanic library (hand, pulse, path and timeline hints, the sprite
// outline), as Games.Mechanics.Hints.<Type>.
void RegisterHintsTypes(Engine::TypeRegistry& r);

}  // namespace Games::Mechanics::Hints
