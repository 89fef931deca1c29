#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Tarnwick {

// Declares the persistent object to the type registry.
void RegisterTarnwickTypes(Engine::TypeRegistry& registry);

}  // namespace Tarnwick
