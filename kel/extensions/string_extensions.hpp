#pragma once
#include <string>
#include <string_view>

#include "engine/core/date_time.hpp"

namespace Kel::Extensions {

// Text helpers. Texts are UTF-8; casing covers ASCII, Latin-1, Latin Extended-A, the Vietnamese
// letters, Greek and Cyrillic, and follows the Turkish dotted/dotless i in a Turkish or Azeri
// culture. Bytes that are not valid UTF-8 pass through unchanged.
struct StringExtensions {
  static bool IsNotNullOrEmpty(const char* text) { return text != nullptr && *text != '\0'; }
  static bool IsNotNullOrEmpty(std::string_view text) { return !text.empty(); }
  static bool IsNotEmpty(const char* text) { return IsNotNullOrEmpty(text); }
  static bool IsNotEmpty(std::string_view text) { return IsNotNullOrEmpty(text); }

  // Lower-cases the text, then upper-cases the first letter of every word (current culture).
  static std::string ToTitleCase(std::string_view title);
  // invariant: culture-independent rules; otherwise the current culture's.
  static std::string ToUpper(std::string_view text, bool invariant);
  static std::string ToLower(std::string_view text, bool invariant);
  // Upper-cases only the first character (current culture), the rest as it is.
  static std::string UpperFirst(std::string_view text);

  // Empties everything between each startTag and the next endTag on the same line, keeping both
  // tags, matching from the right ("a[xx]b[y]c" -> "a[]b[]c"). The tags are compared as plain
  // text, never compiled into a pattern.
  static std::string RemoveBetween(std::string_view sourceString, std::string_view startTag, std::string_view endTag);

  // The date-time stored by DateTimeExtension::ToUniversalBinaryString, in universal time; the
  // current universal time for an empty text, one that is not a 64-bit integer, or one that does
  // not hold a valid date-time (the last also logs a warning).
  static Engine::DateTime ToBinaryUniversalDateTime(std::string_view text);
};

}  // namespace Kel::Extensions
