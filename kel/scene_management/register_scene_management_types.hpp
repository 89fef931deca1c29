#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::SceneManagement {

// Declares the context, controllers, scene data, loading screens, transitions and the UI bases to
// the type registry, so scene templates can place them. Idempotent.
void RegisterSceneManagementTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::SceneManagement
