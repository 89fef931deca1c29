#pragma once

namespace Engine {

class TypeRegistry;

// The scratch card, its progress reporter and their enums. Called by RegisterEngineTypes.
void RegisterScratchCardTypes(TypeRegistry& registry);

}  // namespace Engine
