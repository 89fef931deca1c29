/*
 * Runs a text through a configurable chain of steps, each taking the previous step's result. The
 * case-changing steps hand their work to the shared string helpers.
 */
#include "kel/strings/string_modifiers.hpp"

#include "kel/extensions/string_extensions.hpp"

namespace Kel::Strings {

using Kel::Extensions::StringExtensions;

std::string UpperCaseModifier::Processing(std::string_view str) { return StringExtensions::ToUpper(str, invariant_); }

std::string TitleCaseModifier::Processing(std::string_view str) { return StringExtensions::ToTitleCase(str); }

std::string FirstCharUpperModifier::Processing(std::string_view str) {
  return StringExtensions::UpperFirst(StringExtensions::ToLower(str, true));
}

std::string StringProcessor::Process(std::string_view str) const {
  std::string text(str);
  for (const auto& modifier : _modifiers) {
    auto* step = modifier.TryGet();
    if (step == nullptr) continue;
    // Processing returns a new string, so the view into the old text stays valid until the
    // assignment.
    text = step->Processing(text);
  }
  return text;
}

}  // namespace Kel::Strings
