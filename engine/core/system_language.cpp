/*
 * Turns a language value into its name and back through one name table whose index is the enum's
 * number.
 */
#include "engine/core/system_language.hpp"

#include <array>
#include <charconv>
#include <string>

namespace Engine {
namespace {

// The entry at index i must be the name of the enum member numbered i, so both lists grow together
// at the end: index 10 is "English", index 43 "Unknown".
constexpr std::array<std::string_view, 46> kNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown",  "Malay",   "Filipino"};

}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
  const auto value = static_cast<std::int32_t>(language);
  // The sign is tested first, as a negative value cast to size_t would become a huge index.
  if (value >= 0 && static_cast<size_t>(value) < kNames.size()) return std::string(kNames[static_cast<size_t>(value)]);
  // A value outside the enumeration prints as its number.
  std::array<char, 16> buffer{};
  // The longest 32-bit value, -2147483648, takes 11 characters, so 16 are enough and the
  // conversion can't fail.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  (void)ec;
  return std::string(buffer.data(), end);
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<SystemLanguage>(i);
  return std::nullopt;
}

}  // namespace Engine
