/*
 * Declares the text-changing steps to the type registry so that template data can name and
 * configure them. The abstract base is entered first, and each concrete step names it as its base.
 */
#include "kel/strings/register_string_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/strings/string_modifiers.hpp"

namespace Kel::Strings {

// The base gets no factory because its Processing is pure virtual, so it can't be created itself.
void RegisterStringTypes(Engine::TypeRegistry& registry) {
  // String modifiers sit on template objects; text localizers refer to them by local id.
  registry.Register<BaseStringModifier>("Kel.Strings.BaseStringModifier").Base<Engine::Component>().NoFactory();
  // Going through the setter lets the private text stay out of the registration.
  registry.Register<AppendModifier>("Kel.Strings.AppendModifier")
      .Base<BaseStringModifier>()
      .Property("_text", &AppendModifier::Text, &AppendModifier::SetText);
  registry.Register<PrefixModifier>("Kel.Strings.PrefixModifier")
      .Base<BaseStringModifier>()
      .Property("_prefix", &PrefixModifier::Prefix, &PrefixModifier::SetPrefix);
  registry.Register<UpperCaseModifier>("Kel.Strings.UpperCaseModifier")
      .Base<BaseStringModifier>()
      .Property("_invariant", &UpperCaseModifier::Invariant, &UpperCaseModifier::SetInvariant);
  // The last two steps have no settings, so they declare no properties.
  registry.Register<TitleCaseModifier>("Kel.Strings.TitleCaseModifier").Base<BaseStringModifier>();
  registry.Register<FirstCharUpperModifier>("Kel.Strings.FirstCharUpperModifier").Base<BaseStringModifier>();
}

}  // namespace Kel::Strings
