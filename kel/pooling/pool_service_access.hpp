#pragma once
#include "engine/core/scene_object.hpp"

namespace Kel::Pooling {

// Despawns through the pool service in the service locator; false (logged) when none is
// registered. Kept apart from the service header so render code can call it without the template
// headers.
bool DespawnThroughPoolService(const Engine::Ref<Engine::SceneObject>& go);

}  // namespace Kel::Pooling
