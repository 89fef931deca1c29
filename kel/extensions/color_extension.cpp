/*
 * Turns hexadecimal text into a colour by checking its length once and then decoding two digits at
 * a time into channel values from 0 to 255.
 */
#include "kel/extensions/color_extension.hpp"

#include <stdexcept>

#include "engine/core/format.hpp"

namespace Kel::Extensions {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two characters unchecked, so the caller must have verified the length. "7F" gives 7 * 16 +
// 15 = 127.
float Byte(std::string_view text, size_t at) {
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  if (high < 0 || low < 0)
    throw Engine::FormatException("HexToColor: not a hexadecimal byte at position " + std::to_string(at));
  return static_cast<float>(high * 16 + low);
}

}  // namespace

Engine::Color ColorExtension::HexToColor(std::string_view hex) {
  while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  // Seven is refused because the alpha pair would read index 7, past the end.
  if (hex.size() < 6 || hex.size() == 7)
    throw std::out_of_range("HexToColor: expected 6 or 8 hexadecimal digits, got " + std::to_string(hex.size()));
  const float alpha = hex.size() == 6 ? 255.0f : Byte(hex, 6);
  return Engine::Color(Byte(hex, 0), Byte(hex, 2), Byte(hex, 4), alpha);
}

}  // namespace Kel::Extensions
