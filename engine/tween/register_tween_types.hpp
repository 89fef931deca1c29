#pragma once

namespace Engine {

class TypeRegistry;

// The ease curves by the names templates give them ("OutBack"). Called by RegisterEngineTypes.
void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace Engine
