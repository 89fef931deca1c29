#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Drag {

// The drag base, the soft-locked drag movement and the header graphics.
void RegisterDragTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Drag
