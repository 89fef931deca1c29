#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Pooling {

// Declares the pooling components to the type registry (templates and clones need them).
// Idempotent.
void RegisterPoolingTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Pooling
