#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Quova::Games::Plugins {

// Declares the installers to the type registry so scene templates can place them. Idempotent.
void RegisterPluginTypes(Engine::TypeRegistry& registry);

}  // namespace Quova::Games::Plugins
