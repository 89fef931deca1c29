/*
 * Registers the template asset type with the type registry and marks it as factoryless.
 */
#include "engine/templates/register_template_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "engine/templates/template.hpp"

namespace Engine {

void RegisterTemplateTypes(TypeRegistry& r) {
  r.Register<Template>("Engine.Template").NoFactory();
}

}  // namespace Engine
