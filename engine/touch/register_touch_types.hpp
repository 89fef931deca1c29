#pragma once

namespace Engine {

class TypeRegistry;

// Touch selection and dragging components. Called by RegisterEngineTypes.
void RegisterTouchTypes(TypeRegistry& registry);

}  // namespace Engine
