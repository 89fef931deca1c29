/*
 * Declares the function that enters the legacy animation steps in a type registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Legacy {

void RegisterLegacyTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Legacy
