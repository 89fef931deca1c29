/*
 * Declares the function that enters the hint types in a type registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Hints {

void RegisterHintTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Hints
