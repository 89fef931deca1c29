#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Effects {

// Declares the image effects to the type registry.
void RegisterEffectTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Effects
