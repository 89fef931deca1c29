#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Taggers {

// Declares the tag components to the type registry, under their template field names.
void RegisterTaggerTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Taggers
