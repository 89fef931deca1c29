/*
 * Changes the case of UTF-8 text, empties tagged spans and reads stored date-times. Case changes
 * decode one code point at a time, map it with fixed ranges and offsets, and encode it again;
 * bytes that do not decode are copied through unchanged. The device culture is read on each call
 * that needs it, because Turkish and Azerbaijani pair the dotted and dotless i differently. Tag
 * removal collects matches from right to left and then builds the result from left to right.
 */
#include "kel/extensions/string_extensions.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace Kel::Extensions {
namespace {

// ---- UTF-8 ----

struct Decoded {
  char32_t cp;
  size_t length;  // 0: not valid UTF-8 at this byte
};

// Needs i < s.size(). The lead byte gives the length and top bits, and each continuation byte adds
// six more: C3 A9 gives 3, then (3 << 6) | 0x29 = U+00E9.
Decoded Decode(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  size_t len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return {0, 0};
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
  // counts as invalid.
  if (i + len > s.size()) return {0, 0};
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len};
}

// Inverse of Decode, appending one to four bytes by the size of the value: U+20AC becomes E2 82
// AC.
void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// ---- case mapping ----

bool TurkishCulture() {
  const std::string& culture = Engine::Application::Device().cultureName;
  // Keeps the language part only: "tr-TR" and "tr_TR" both give "tr", and a name with no separator
  // is kept whole.
  const auto lang = culture.substr(0, culture.find_first_of("-_"));
  return lang == "tr" || lang == "az";
}

// Blocks where upper and lower case alternate: even code point upper when upperEven.
bool InAlternating(char32_t c, bool& upperEven) {
  struct Block {
    char32_t from, to;
    bool upperEven;
  };
  // The gaps matter: U+0130, U+0131 and U+0178 do not pair with a neighbour, so Upper and Lower
  // map them by explicit tests.
  static constexpr Block blocks[] = {
      {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
      {0x014A, 0x0177, true},  {0x0179, 0x017E, false}, {0x01A0, 0x01A1, true},
      {0x01AF, 0x01B0, false}, {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
  };
  for (const auto& b : blocks)
    if (c >= b.from && c <= b.to) {
      upperEven = b.upperEven;
      return true;
    }
  return false;
}

char32_t Upper(char32_t c, bool turkish) {
  if (c >= 'a' && c <= 'z') return turkish && c == 'i' ? 0x0130 : c - 0x20;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  bool upperEven;
  if (InAlternating(c, upperEven)) {
    // A code point is upper case when its parity matches the block's. U+0101 is odd in an
    // upperEven block, so it is lower case and maps to U+0100; U+013A is even in an upper-odd
    // block and maps to U+0139.
    const bool isUpper = (c % 2 == 0) == upperEven;
    return isUpper ? c : c - 1;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  // Final sigma shares its capital with ordinary sigma; subtracting 0x20 would give the unassigned
  // U+03A2. Lower returns U+03C3 for that capital, so the final form does not survive a round
  // trip.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  // This Cyrillic row lies 0x50 above its capitals, not 0x20: U+0451 maps to U+0401.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t Lower(char32_t c, bool turkish) {
  if (c >= 'A' && c <= 'Z') return turkish && c == 'I' ? 0x0131 : c + 0x20;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';
  bool upperEven;
  if (InAlternating(c, upperEven)) {
    const bool isUpper = (c % 2 == 0) == upperEven;
    return isUpper ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// A coarse test: from U+00C0 up, whatever is not excluded here counts as a letter. Upper leaves
// code points without a mapping as they are.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  return true;
}

// Apostrophes and digits continue a word, so title case gives "Don't" rather than "Don'T" and
// leaves the d of "3d" small.
bool IsWordPart(char32_t c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '\'' || c == 0x2019; }

template <class Map>
std::string MapText(std::string_view text, Map&& map) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Starting with a blank makes a letter at the very beginning count as the start of a word.
  char32_t previous = ' ';
  while (i < text.size()) {
    const Decoded d = Decode(text, i);
    if (d.length == 0) {
      out.push_back(text[i]);
      // IsLetter accepts U+FFFD, so a letter right after an invalid byte is not taken as a word
      // start. Advancing a single byte lets decoding pick up again at the next valid sequence.
      previous = 0xFFFD;
      ++i;
      continue;
    }
    Encode(map(d.cp, previous), out);
    previous = d.cp;
    i += d.length;
  }
  return out;
}

}  // namespace

std::string StringExtensions::ToUpper(std::string_view text, bool invariant) {
  const bool turkish = !invariant && TurkishCulture();
  return MapText(text, [&](char32_t c, char32_t) { return Upper(c, turkish); });
}

std::string StringExtensions::ToLower(std::string_view text, bool invariant) {
  const bool turkish = !invariant && TurkishCulture();
  return MapText(text, [&](char32_t c, char32_t) { return Lower(c, turkish); });
}

std::string StringExtensions::ToTitleCase(std::string_view title) {
  const bool turkish = TurkishCulture();
  // Lowering everything first means only word starts end up as capitals: "HELLO wORLD" becomes
  // "Hello World".
  const std::string lower = ToLower(title, false);
  return MapText(lower, [&](char32_t c, char32_t previous) {
    return IsLetter(c) && !IsWordPart(previous) ? Upper(c, turkish) : c;
  });
}

std::string StringExtensions::UpperFirst(std::string_view text) {
  if (text.empty()) return {};
  const Decoded d = Decode(text, 0);
  if (d.length == 0) return std::string(text);
  std::string out;
  Encode(Upper(d.cp, TurkishCulture()), out);
  out.append(text.substr(d.length));
  return out;
}

std::string StringExtensions::RemoveBetween(std::string_view source, std::string_view startTag,
                                            std::string_view endTag) {
  // An empty start tag makes every match its own replacement: nothing changes.
  if (startTag.empty()) return std::string(source);
  struct Match {
    size_t begin, end;
  };
  // With tags "[" and "]", "a[x]b[y]c" yields the ranges 5-8 and then 1-4, and the result is
  // "a[]b[]c".
  std::vector<Match> matches;  // right to left
  // `limit`: a candidate end tag must end at or before this position.
  size_t limit = source.size();
  while (true) {
    // rfind takes a starting position, so the tag length is subtracted below; this test keeps that
    // unsigned subtraction from wrapping.
    if (limit < endTag.size()) break;
    const size_t endAt = source.rfind(endTag, limit - endTag.size());
    if (endAt == std::string_view::npos) break;
    // The removed text may not contain a line break.
    const size_t lineBreak = endAt == 0 ? std::string_view::npos : source.rfind('\n', endAt - 1);
    const size_t earliestContent = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    size_t startAt = std::string_view::npos;
    if (endAt >= startTag.size()) {
      startAt = source.rfind(startTag, endAt - startTag.size());
      // Only the text between the tags must stay on one line, so the start tag's end is compared,
      // not its beginning.
      if (startAt != std::string_view::npos && startAt + startTag.size() < earliestContent)
        startAt = std::string_view::npos;
    }
    if (startAt != std::string_view::npos) {
      matches.push_back({startAt, endAt + endTag.size()});
      // Matches may touch but not overlap. The start tag is not empty, so the limit shrinks and
      // the loop ends.
      limit = startAt;
      continue;
    }
    // No start tag before this end tag on its line, so none for any other end tag on that line:
    // go on with the end tags that end before the line begins.
    if (lineBreak == std::string_view::npos) break;
    // The next end tag may begin no later than the line break itself, which still admits a tag
    // that starts with a newline.
    limit = std::min(endAt + endTag.size() - 1, lineBreak + endTag.size());
    if (endTag.empty()) limit = lineBreak;
  }
  std::string out;
  out.reserve(source.size());
  size_t copied = 0;
  // Walks the matches backwards to get text order, copying what lies between them and writing both
  // tags in place of each range.
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    out.append(source.substr(copied, it->begin - copied));
    out.append(startTag);
    out.append(endTag);
    copied = it->end;
  }
  out.append(source.substr(copied));
  return out;
}

Engine::DateTime StringExtensions::ToBinaryUniversalDateTime(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t binary = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
  // Empty text, a value outside 64 bits or trailing characters such as "12x" fall back to the
  // current time without a log entry, so the caller cannot tell this from a parsed value.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return Engine::DateTime::UtcNow();
  const auto decoded = Engine::DateTime::TryFromBinary(binary);
  if (!decoded) {
    Engine::Log::Warning(
        "ToBinaryUniversalDateTime: the stored value is not a valid date-time; using the current time");
    return Engine::DateTime::UtcNow();
  }
  return decoded->ToUniversalTime();
}

}  // namespace Kel::Extensions
