#pragma once
#include "engine/registry/type_registry.hpp"

namespace Games {

// Declares the game scene so the scene template can name it ("Games.GameScene").
void RegisterGameSceneTypes(Engine::TypeRegistry& registry);

}  // namespace Games
