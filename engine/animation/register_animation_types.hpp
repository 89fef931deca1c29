#pragma once

namespace Engine {

class TypeRegistry;

// Skeletal and legacy animation: the components, the clip record, the wrap modes, and the
// skeleton-data loader.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Engine
