#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Areas {

// The area shapes and the steps that act on areas.
void RegisterAreaTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Areas
