#pragma once

namespace Engine {

class TypeRegistry;

// The data-asset bases (not made from data; only their registered derived types are). Called by RegisterEngineTypes.
void RegisterAssetTypes(TypeRegistry& registry);

}  // namespace Engine
