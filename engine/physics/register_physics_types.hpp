#pragma once

namespace Engine {

class TypeRegistry;

// 2D and 3D collider and body components and their enums. Called by RegisterEngineTypes.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Engine
