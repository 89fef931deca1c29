/*
 * Describes the localization types to the engine's type registry under fixed string names, so that
 * components and their fields can be reached by name.
 */
#include "kel/localization/register_localization_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/localization/localization_data.hpp"
#include "kel/localization/text_localizer.hpp"
#include "kel/strings/string_modifiers.hpp"

namespace Kel::Localization {

// The three shared fields are listed once, on TextLocalizerBase; the two concrete localizers add
// none and only name it as their base. A field added to the base class has to be listed here too.
void RegisterLocalizationTypes(Engine::TypeRegistry& registry) {
  LocalizationData::RegisterRowType();
  registry.Register<Strings::StringProcessor>("Kel.Strings.StringProcessor")
      .Field("_modifiers", &Strings::StringProcessor::_modifiers);
  registry.Register<TextLocalizerBase>("Kel.Localization.TextLocalizerBase")
      .Base<Engine::Component>()
      .NoFactory()
      .Field("textComponent", &TextLocalizerBase::textComponent)
      .Field("id", &TextLocalizerBase::id)
      .Field("_stringProcessor", &TextLocalizerBase::_stringProcessor);
  registry.Register<TextLocalizer>("Kel.Localization.TextLocalizer").Base<TextLocalizerBase>();
  registry.Register<TextMeshLocalizer>("Kel.Localization.TextMeshLocalizer").Base<TextLocalizerBase>();
}

}  // namespace Kel::Localization
