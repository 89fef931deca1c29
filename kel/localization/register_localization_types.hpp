#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Localization {

// Declares the localizer components and the row type with the type registry (idempotent).
void RegisterLocalizationTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Localization
