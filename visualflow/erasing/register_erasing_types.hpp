/*
 * Declares the function that adds the erasing types to a registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Erasing {

void RegisterErasingTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Erasing
