#pragma once
#include "engine/core/scene_object.hpp"

namespace Kel::Pooling {

// Despawns through the pool service in the service locator; false (logged) when none is
// registered. The one place components that return themselves to the pool look the service up.
bool DespawnThroughPoolService(const Engine::Ref<Engine::SceneObject>& go);

}  // namespace Kel::Pooling
