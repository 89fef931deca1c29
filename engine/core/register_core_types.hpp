#pragma once

namespace Engine {

class TypeRegistry;

// The component base (not made from data; only its registered derived types are). Called by RegisterEngineTypes.
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace Engine
