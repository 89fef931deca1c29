#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Kel::Localization {

// One row of a localization sheet: an id and one text per supported language. An empty text is
// a missing one.
struct LocalizationData {
  std::string Id;
  std::string English;
  std::string Vietnamese;
  std::string French;
  std::string Spanish;
  std::string German;
  std::string Japanese;
  std::string Portuguese;
  std::string Italian;
  std::string Dutch;
  std::string Korean;
  std::string Russian;

  // The text of the language with that member name; null for any other name.
  const std::string* TextOf(std::string_view languageName) const;
  std::string ToString() const;

  // The language members in declaration order, as the row type declares them.
  static std::vector<std::string> LanguageNames();
  // Declares the row type with the sheet reader (idempotent).
  static void RegisterRowType();
};

}  // namespace Kel::Localization
