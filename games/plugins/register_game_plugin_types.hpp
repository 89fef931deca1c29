#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games {

// Declares the game's plugin installer, its plugins and the marker component to the type
// registry so templates can place them. Idempotent.
void RegisterGamePluginTypes(Engine::TypeRegistry& registry);

}  // namespace Games
