#pragma once

namespace Engine {

class TypeRegistry;

// Canvas, graphics and controls with their enums and records. Called by RegisterEngineTypes.
void RegisterUITypes(TypeRegistry& registry);

}  // namespace Engine
