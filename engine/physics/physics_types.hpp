#pragma once

namespace Engine {

// 2D and 3D collider and body components and their enums. Called by RegisterEngineTypes.
void RegisterPhysicsTypes();

}  // namespace Engine
