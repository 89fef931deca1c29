/*
 * Serves texts by id from one table per language and tells listeners when the language is set. The
 * constructor fills the tables from the sheet; later calls only read them. Lookups start from the
 * current language and turn to English when it has no table, while a missing id or empty text
 * yields a readable placeholder string instead of an error. Listeners are held weakly beside their
 * raw address, and expired entries are swept out on registering, unregistering and setting the
 * language.
 */
#include "kel/localization/localization_service.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"
#include "kel/localization/localization_data.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Kel::Localization {

using Engine::Format;
using Engine::Log;
using Engine::SystemLanguageName;

LocalizationService::LocalizationService(const Sheet::RSDAsset* sheet) {
  LocalizationData::RegisterRowType();
  std::vector<std::vector<std::shared_ptr<LocalizationData>>> sheets;
  if (sheet)
    sheets = sheet->GetAllSheets<LocalizationData>();
  else
    Log::Error("[LocalizationService] LocalizationService : no localization sheet; every text will be missing");
  // Rows are turned into columns here: each pass over all sheets fills the table of one language,
  // so a repeated id is reported once per language.
  for (const std::string& name : LocalizationData::LanguageNames()) {
    const auto language = Engine::ParseSystemLanguage(name);
    if (!language) {
      Log::Error("[LocalizationService] LocalizationService : '" + name + "' is not a language");
      continue;
    }
    // Creates the table even when there are no rows. Without a sheet a language therefore still
    // counts as supported, and its lookups answer "Missing ..." rather than falling back to
    // English.
    Table& table = lookup_[*language];
    for (const auto& rows : sheets)
      for (const auto& row : rows) {
        // A null text is stored as an empty one, which the lookups report differently from an id
        // that is absent.
        const std::string* text = row->TextOf(name);
        // A repeated id is a data fault; the first text stays so every other text still works.
        if (!table.try_emplace(row->Id, text ? *text : std::string()).second)
          Log::Error("[LocalizationService] LocalizationService : id '" + row->Id + "' is repeated in the " + name +
                     " texts; the first one is kept");
      }
  }
}

// The returned pointer refers into lookup_ and is null when the language has no table.
const LocalizationService::Table* LocalizationService::TableOf(SystemLanguage language) const {
  auto it = lookup_.find(language);
  return it == lookup_.end() ? nullptr : &it->second;
}

std::string LocalizationService::GetLocalizedString(std::string_view id) {
  if (const Table* table = TableOf(currentLanguage_)) {
    auto it = table->find(std::string(id));
    if (it == table->end()) return "Missing " + std::string(id) + " " + SystemLanguageName(currentLanguage_);
    if (it->second.empty()) return Format("Missing Text {0} {1}", id, SystemLanguageName(currentLanguage_));
    return it->second;
  }
  Log::Error("Localization sheet does not contain language " + SystemLanguageName(currentLanguage_));
  // The overload with an explicit language does not fall back again, so a missing English table
  // ends in a "No Support" text instead of endless recursion.
  return GetLocalizedString(id, SystemLanguage::English);
}

std::string LocalizationService::GetLocalizedString(std::string_view id, SystemLanguage language) {
  const Table* table = TableOf(language);
  if (!table) {
    Log::Error("Localization sheet does not contain language " + SystemLanguageName(currentLanguage_));
    return "No Support " + SystemLanguageName(currentLanguage_);
  }
  auto it = table->find(std::string(id));
  // The fallback names the language that was asked for, not English.
  if (it == table->end()) return "Missing " + std::string(id) + " " + SystemLanguageName(currentLanguage_);
  if (it->second.empty()) return Format("Missing Text {0} {1}", id, SystemLanguageName(language));
  return it->second;
}

std::string LocalizationService::GetLocalizedString(std::string_view id, FormatParameters parameters) {
  // Checking the table here leaves the fallback to this overload; the one it calls works strictly
  // in the language it is given.
  if (TableOf(currentLanguage_)) return GetLocalizedString(id, currentLanguage_, parameters);
  Log::Error("Localization sheet does not contain language " + SystemLanguageName(currentLanguage_));
  return GetLocalizedString(id, SystemLanguage::English, parameters);
}

std::string LocalizationService::GetLocalizedString(std::string_view id, SystemLanguage language,
                                                    FormatParameters parameters) {
  const Table* table = TableOf(language);
  if (!table) {
    Log::Error("Localization sheet does not contain language " + SystemLanguageName(language));
    return "Not Support " + SystemLanguageName(language);
  }
  auto it = table->find(std::string(id));
  // The placeholders of this overload are worded differently from those of the plain lookups: an
  // absent id gives "Id Missing ...", an empty text "<id> Missing ...".
  if (it == table->end()) return Format("Id Missing {0} {1}", id, SystemLanguageName(language));
  if (it->second.empty()) return Format("{0} Missing {1}", id, SystemLanguageName(language));
  // The text is data: a bad placeholder is its fault, so it shows unformatted instead of failing.
  try {
    // With the text "Level {0}" and the parameter 5 this returns "Level 5".
    return Engine::FormatDetail::FormatArgs(it->second, parameters);
  } catch (const Engine::FormatException& e) {
    Log::Error("[LocalizationService] GetLocalizedString : the " + SystemLanguageName(language) + " text of '" +
               std::string(id) + "' is not a valid format for " + std::to_string(parameters.size()) +
               " parameter(s): " + e.what());
    return it->second;
  }
}

bool LocalizationService::SupportLanguage(SystemLanguage language) const { return TableOf(language) != nullptr; }

void LocalizationService::Register(const std::shared_ptr<ILocalizable>& localizable) {
  if (!localizable) {
    Log::Warning("[LocalizationService] Register : null listener ignored");
    return;
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.target.expired(); });
  // The weak pointer tells whether the listener is alive, and the raw address is only compared,
  // never followed. Registering the same object twice adds two entries, so it is told twice per
  // change.
  listeners_.push_back({localizable, localizable.get()});
  // The listener is already in the list at this point, so it can unregister itself from within the
  // call.
  localizable->OnLocalizing(currentLanguage_);
}

void LocalizationService::Unregister(const ILocalizable* localizable) {
  // Dead entries go first, so a new listener at a dead one's address is the one removed.
  std::erase_if(listeners_, [](const Listener& l) { return l.target.expired(); });
  auto it =
      std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.identity == localizable; });
  // Removes one entry at most; an object registered twice stays registered once. An unknown
  // address changes nothing.
  if (it != listeners_.end()) listeners_.erase(it);
}

void LocalizationService::SetLanguage(SystemLanguage language) {
  // Set before anyone is told, so a listener that asks for texts from its callback gets the new
  // language. There is no test for an unchanged language: setting the same one again still tells
  // everyone.
  currentLanguage_ = language;
  // Listeners may register, unregister or clear while they are told: those changes count from
  // the next change on, and the list being walked is a copy.
  const std::vector<Listener> snapshot = listeners_;
  for (const Listener& listener : snapshot) {
    // The lock keeps the listener alive for the length of its call, even if the callback releases
    // its last other owner. One that died earlier in this walk is skipped.
    auto target = listener.target.lock();
    if (!target) continue;
    // A standard exception from one listener is logged and the remaining ones are still told.
    try {
      target->OnLocalizing(language);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.target.expired(); });
}

// Tells every live listener again, relying on SetLanguage not skipping an unchanged language.
void LocalizationService::ApplyCurrentLanguage() { SetLanguage(currentLanguage_); }

// Only the listeners go; the tables and the current language stay.
void LocalizationService::ClearListeners() { listeners_.clear(); }

// Counts live entries without removing dead ones, so the result can be smaller than the list. An
// object registered twice counts twice.
size_t LocalizationService::ListenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.target.expired(); }));
}

}  // namespace Kel::Localization
