#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Services {

// The dialog contract's classes and the dialog ids, so templates can name them.
void RegisterServiceTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Services
