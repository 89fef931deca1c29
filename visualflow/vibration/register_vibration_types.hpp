/*
 * Declares the call that adds the vibration step to a type registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Vibration {

void RegisterVibrationTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Vibration
