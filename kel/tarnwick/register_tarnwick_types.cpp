/*
 * Makes the component that survives scene loads known to the type registry under its full name.
 */
#include "kel/tarnwick/register_tarnwick_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/tarnwick/utils/persistent.hpp"

namespace Tarnwick {

void RegisterTarnwickTypes(Engine::TypeRegistry& registry) {
  registry.Register<Utils::Persistent>("Tarnwick.Utils.Persistent");
}

}  // namespace Tarnwick
