#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Strings {

// Declares the string modifiers to the type registry.
void RegisterStringTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Strings
