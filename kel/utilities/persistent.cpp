/*
 * Marks the component's own scene object, as it awakes, to survive scene loads.
 */
#include "kel/utilities/persistent.hpp"

#include "engine/core/scene_object.hpp"

namespace Kel::Utilities {

void Persistent::Awake() { Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef()); }

}  // namespace Kel::Utilities
