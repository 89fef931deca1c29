#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Ordering {

// The drawing-order rules: handles, organizers, triggers and their controller.
void RegisterOrderingTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Ordering
