/*
 * Offers the call that enters the quiz types in a registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Quiz {

void RegisterQuizTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Quiz
