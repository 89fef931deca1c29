/*
 * Declares the control flow registration; its reference parameter needs only a forward
 * declaration.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::ControlFlow {

void RegisterControlFlowTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::ControlFlow
