/*
 * Declares the condition registration; its reference parameter needs only a forward declaration.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Conditions {

void RegisterConditionTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Conditions
