#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Sprites {

// The fades, and the engine's ease names (for their `ease` field) when nobody declared them yet.
void RegisterSpriteTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Sprites
