#pragma once

namespace Engine {

class TypeRegistry;

// The template asset type (loaded by path, never made from data by name). Called by RegisterEngineTypes.
void RegisterTemplateTypes(TypeRegistry& registry);

}  // namespace Engine
