#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Sheet {

// Declares the sheet asset and its sheet descriptions to the type registry.
void RegisterSheetTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Sheet
