#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Maths {

// Declares the formula record to the type registry.
void RegisterMathsTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Maths
