#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::SceneObjects {

// The steps that change scene objects, and the easing names their tweens read.
void RegisterSceneObjectTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::SceneObjects
