/*
 * Adds the component base type to the given registry, without a factory.
 */
#include "engine/core/register_core_types.hpp"

#include "engine/core/component.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

void RegisterCoreTypes(TypeRegistry& r) {
  r.Register<Component>("Engine.Component").NoFactory();
}

}  // namespace Engine
