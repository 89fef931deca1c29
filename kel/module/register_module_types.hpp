#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kel::Module {

// Declares the installer components to the type registry (templates may hold them).
void RegisterModuleTypes(Engine::TypeRegistry& registry);

}  // namespace Kel::Module
