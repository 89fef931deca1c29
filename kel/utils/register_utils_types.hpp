#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Utils {

// Declares the utility components to the type registry, under their template field names.
void RegisterUtilsTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Utils
