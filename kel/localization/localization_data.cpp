/*
 * Ties each sheet column name to a string member through one table, which serves both text lookup
 * and row type registration. The language list is read back from the registered row type, so it
 * follows the table's order.
 */
#include "kel/localization/localization_data.hpp"

#include <array>
#include <utility>

#include "kel/sheet/rsd_row_builder.hpp"

namespace Kel::Localization {
namespace {

using Member = std::string LocalizationData::*;

// Declaration order; the row declaration and the language list both come from here.
const std::array<std::pair<const char*, Member>, 12> kMembers = {{
    {"Id", &LocalizationData::Id},
    {"English", &LocalizationData::English},
    {"Vietnamese", &LocalizationData::Vietnamese},
    {"French", &LocalizationData::French},
    {"Spanish", &LocalizationData::Spanish},
    {"German", &LocalizationData::German},
    {"Japanese", &LocalizationData::Japanese},
    {"Portuguese", &LocalizationData::Portuguese},
    {"Italian", &LocalizationData::Italian},
    {"Dutch", &LocalizationData::Dutch},
    {"Korean", &LocalizationData::Korean},
    {"Russian", &LocalizationData::Russian},
}};

}  // namespace

const std::string* LocalizationData::TextOf(std::string_view languageName) const {
  // The table also holds the id column, which is not a language and must not be returned as a
  // text.
  if (languageName == "Id") return nullptr;
  for (const auto& [name, member] : kMembers)
    if (languageName == name) return &(this->*member);
  return nullptr;
}

std::string LocalizationData::ToString() const {
  return "Id: " + Id + ", English: " + English + ", Vietnamese: " + Vietnamese;
}

std::vector<std::string> LocalizationData::LanguageNames() {
  // Registration has to come first because the result of Find is dereferenced without a check.
  RegisterRowType();
  std::vector<std::string> names;
  for (const auto& member : Sheet::RSDRowTypes::Find<LocalizationData>()->properties)
    if (member.name != "Id") names.push_back(member.name);
  return names;
}

void LocalizationData::RegisterRowType() {
  auto builder = Sheet::RSDRowTypes::Register<LocalizationData>("Kel.Localization.LocalizationData");
  // Adding a language to the table is enough to declare its column here.
  for (const auto& [name, member] : kMembers) builder.Property(name, member);
}

}  // namespace Kel::Localization
