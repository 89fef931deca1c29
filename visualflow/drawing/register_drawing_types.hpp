/*
 * Declares the function that adds the drawing types to a registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Drawing {

void RegisterDrawingTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Drawing
