/*
 * Reads the device id and the country code from the engine's device record. The country is cut out
 * of the culture name; when no region is found, a cleaned form of the name is logged and a default
 * is returned.
 */
#include "kel/utils/device_utils.hpp"

#include <string_view>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace Kel::Utils {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The region subtag of a culture name: the first two-letter subtag after the language
// ("en-US", "zh-Hant-TW", "sr_Latn_RS").
std::string RegionOf(std::string_view culture) {
  size_t start = 0;
  bool first = true;
  // A name ending in a separator leaves start equal to the size, which substr still accepts as an
  // empty part. For "en", start moves from 0 to 3, past the size of 2, and the loop ends.
  while (start <= culture.size()) {
    size_t end = culture.find_first_of("-_", start);
    if (end == std::string_view::npos) end = culture.size();
    const std::string_view part = culture.substr(start, end - start);
    // In "zh-Hant-TW", "zh" is skipped as the language, "Hant" fails the length test and "TW" is
    // returned.
    if (!first && part.size() == 2 && IsAsciiLetter(part[0]) && IsAsciiLetter(part[1])) {
      std::string region(part);
      for (char& c : region)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      return region;
    }
    first = false;
    start = end + 1;
  }
  return {};
}

// Culture names come from the device; only plain name characters reach the log.
std::string Printable(std::string_view text) {
  std::string shown;
  // Caps the logged text at 32 characters and replaces others, line breaks included, with '?'.
  for (char c : text.substr(0, 32))
    shown.push_back(IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' ? c : '?');
  return shown;
}

}  // namespace

std::string DeviceUtils::GetDeviceId() { return Engine::Application::Device().deviceUniqueIdentifier; }

std::string DeviceUtils::GetCurrentCountryCode() {
  const std::string& culture = Engine::Application::Device().cultureName;
  std::string region = RegionOf(culture);
  if (!region.empty()) return region;
  Engine::Log::Error("Culture '" + Printable(culture) +
                     "' is a neutral culture; a region cannot be created from it. "
                     "at Kel::Utils::DeviceUtils::GetCurrentCountryCode()");
  return "US";
}

}  // namespace Kel::Utils
