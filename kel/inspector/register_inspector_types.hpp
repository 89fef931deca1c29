#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Inspector {

// Declares the inspector helpers (sprite filling, scene references) to the type registry.
void RegisterInspectorTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Inspector
