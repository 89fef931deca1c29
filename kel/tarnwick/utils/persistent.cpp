/*
 * Marks the component's scene object on Awake to survive scene loads.
 */
#include "kel/tarnwick/utils/persistent.hpp"

#include "engine/core/scene_object.hpp"

namespace Tarnwick::Utils {

void Persistent::Awake() { Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef()); }

}  // namespace Tarnwick::Utils
