#pragma once

namespace Engine {

class TypeRegistry;

// The page-curl book. Called by RegisterEngineTypes.
void RegisterPageCurlTypes(TypeRegistry& registry);

}  // namespace Engine
