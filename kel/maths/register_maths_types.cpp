/*
 * Registers Formula under the name "Kel.Formula", with its expression member as the one field.
 */
#include "kel/maths/register_maths_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/maths/formula.hpp"

namespace Kel::Maths {

void RegisterMathsTypes(Engine::TypeRegistry& registry) {
  registry.Register<Formula>("Kel.Formula").Field("expression", &Formula::expression);
}

}  // namespace Kel::Maths
