#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Gestures {

// The gesture steps and the swipe direction.
void RegisterGestureTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Gestures
