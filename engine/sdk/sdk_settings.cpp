/*
 * Turns a JSON file into an SdkSettings value, driven by one table that ties each key to the
 * member it fills, the form its text usually has and whether it may be left out. LoadFile checks
 * the size, reads and parses the text, walks the table, and last walks the document's own keys to
 * find strays. Faults in the file as a whole end the load at once, while faults in single keys are
 * gathered so that one run reports them together.
 */
#include "engine/sdk/sdk_settings.hpp"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/io/file_system.hpp"

namespace Engine::Sdk {
namespace {

// Any accepts every text, the empty one included, so a required key of this form only has to be
// present.
enum class Form { Any, AlphaNumeric22, SdkKey86, Guid, Hex16 };

// Length is tested along with the characters, so an empty text fails each form except Any.
bool HasForm(const std::string& value, Form form) {
  auto all = [&](auto predicate) {
    // The cast to unsigned char matters: the cctype functions are undefined for negative values,
    // which a signed char holds for bytes above 0x7F.
    for (char c : value)
      if (!predicate(static_cast<unsigned char>(c))) return false;
    return true;
  };
  switch (form) {
    case Form::Any:
      return true;
    case Form::AlphaNumeric22:
      return value.size() == 22 && all([](unsigned char c) { return std::isalnum(c) != 0; });
    case Form::SdkKey86:
      return value.size() == 86 && all([](unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c == '_'; });
    case Form::Hex16:
      return value.size() == 16 && all([](unsigned char c) { return std::isxdigit(c) != 0; });
    case Form::Guid: {
      if (value.size() != 36) return false;
      for (std::size_t i = 0; i < value.size(); ++i) {
        // Hex groups of 8, 4, 4, 4 and 12 digits: the first dash is at 8, the next at 8 + 1 + 4 =
        // 13, then 18 and 23, and 23 + 1 + 12 gives the length of 36.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = static_cast<unsigned char>(value[i]);
        if (dash ? c != '-' : std::isxdigit(c) == 0) return false;
      }
      return true;
    }
  }
  return true;
}

// member is a pointer to a data member, so one loop can fill whichever string a row names.
struct Field {
  const char* key;
  std::string SdkSettings::*member;
  Form form;
  bool required;
};

// A new setting needs a row here; without one its member stays empty and its key is reported as
// unknown.
const Field kFields[] = {
    {"attributionDevKey", &SdkSettings::attributionDevKey, Form::AlphaNumeric22, true},
    {"attributionAppId", &SdkSettings::attributionAppId, Form::Any, false},
    {"mediationSdkKey", &SdkSettings::mediationSdkKey, Form::SdkKey86, true},
    {"biddingAppId", &SdkSettings::biddingAppId, Form::Guid, true},
    {"biddingBannerSlotId", &SdkSettings::biddingBannerSlotId, Form::Guid, true},
    {"mediationBannerUnitId", &SdkSettings::mediationBannerUnitId, Form::Hex16, true},
    {"mediationInterstitialUnitId", &SdkSettings::mediationInterstitialUnitId, Form::Hex16, true},
    {"mediationRewardedVideoUnitId", &SdkSettings::mediationRewardedVideoUnitId, Form::Hex16, true},
    {"mediationMrecUnitId", &SdkSettings::mediationMrecUnitId, Form::Hex16, true},
    {"mediationAppOpenUnitId", &SdkSettings::mediationAppOpenUnitId, Form::Hex16, true},
    {"secondaryAppOpenUnitId", &SdkSettings::secondaryAppOpenUnitId, Form::Any, true},
    {"secondaryCollapsibleBannerUnitId", &SdkSettings::secondaryCollapsibleBannerUnitId, Form::Any, true},
};

std::string Named(const std::filesystem::path& path) { return "'" + Log::Escape(path.string()) + "'"; }

}  // namespace

std::filesystem::path SdkSettings::PathFrom(std::string_view commandLineValue) {
  if (!commandLineValue.empty()) return std::filesystem::path(commandLineValue);
  // getenv gives null for an unset variable; one that is set but empty counts as unset too.
  if (const char* fromEnvironment = std::getenv(kEnvironmentVariable); fromEnvironment && *fromEnvironment) {
    return std::filesystem::path(fromEnvironment);
  }
  return {};
}

std::optional<SdkSettings> SdkSettings::LoadFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing. Asking for the
  // size first keeps an oversized file from being read into memory.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Log::Error("[SdkSettings] cannot read the settings file " + Named(path) + ": " + ec.message());
    return std::nullopt;
  }
  // A file of exactly 65536 bytes still passes.
  if (size > kMaxFileBytes) {
    Log::Error("[SdkSettings] the settings file " + Named(path) + " is larger than " + std::to_string(kMaxFileBytes) +
               " bytes");
    return std::nullopt;
  }
  auto text = FileSystem::ReadAllText(path);
  if (!text.Ok()) {
    Log::Error("[SdkSettings] cannot read the settings file " + Named(path) + ": " + text.Error().message());
    return std::nullopt;
  }
  // No exceptions: a parse error message could quote the file's text.
  const nlohmann::json document = nlohmann::json::parse(text.Value(), nullptr, false);
  // With exceptions off, a syntax error gives a discarded value. A valid array or number is turned
  // away as well, because the lookups below need an object.
  if (document.is_discarded() || !document.is_object()) {
    Log::Error("[SdkSettings] the settings file " + Named(path) + " is not a JSON object of texts");
    return std::nullopt;
  }
  SdkSettings settings;
  // Once false it stays false, but the loop goes on to the remaining keys.
  bool ok = true;
  for (const Field& field : kFields) {
    auto it = document.find(field.key);
    if (it == document.end()) {
      if (field.required) {
        Log::Error("[SdkSettings] the settings file " + Named(path) + " has no \"" + field.key + "\"");
        ok = false;
      }
      continue;
    }
    if (!it->is_string()) {
      Log::Error("[SdkSettings] \"" + std::string(field.key) + "\" in the settings file " + Named(path) +
                 " is not a text");
      ok = false;
      continue;
    }
    // Stored before the form is tested, so a mismatch costs a warning and not the value.
    settings.*field.member = it->get<std::string>();
    if (!HasForm(settings.*field.member, field.form)) {
      Log::Warning("[SdkSettings] \"" + std::string(field.key) + "\" in " + Named(path) +
                   " does not have the usual form of its service");
    }
  }
  // Runs even when ok is already false, so a misspelt required key shows up twice: as missing
  // under its right name and as unknown under the wrong one.
  for (const auto& [key, value] : document.items()) {
    bool known = false;
    for (const Field& field : kFields) known = known || key == field.key;
    if (!known) Log::Warning("[SdkSettings] unknown key \"" + Log::Escape(key) + "\" in " + Named(path));
  }
  if (!ok) return std::nullopt;
  return settings;
}

}  // namespace Engine::Sdk
