#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games {

// The level and hint players, the level-end steps and the auto-play component.
void RegisterLevelFlowTypes(Engine::TypeRegistry& registry);

}  // namespace Games
