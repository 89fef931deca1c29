/*
 * Blends float colours and converts them to bytes and hex text and back. Formatting runs from
 * Color through Color32, where components are clamped and rounded, into Hex; parsing rebuilds the
 * bytes and widens them to floats, so a trip through text keeps 8 bits per component and loses
 * values outside [0, 1].
 */
#include "engine/math/color.hpp"

#include <algorithm>

#include "engine/math/mathf.hpp"

namespace Engine {
namespace {

std::uint8_t ToByte(float component) {
  // Clamping first keeps the product within 0 to 255, so the narrowing cast cannot wrap. 0.5 gives
  // 127.5, which rounds to 128; NaN passes the clamp and becomes 0 in RoundToInt.
  return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(component) * 255.0f));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(std::initializer_list<std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High nibble first: 0x2F gives '2', then 'F'.
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

}  // namespace

Color Color::Lerp(const Color& from, const Color& to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) { return from + (to - from) * t; }

float Color::Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
float Color::MaxColorComponent() const { return std::max({r, g, b}); }

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color Color32::ToColor() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

namespace ColorUtility {

bool TryParseHtmlString(std::string_view text, Color& color) {
  if (text.empty() || text.front() != '#') return false;
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int values[8] = {};
  for (size_t i = 0; i < n; ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return false;
  }
  // Alpha starts at 255 because the 3- and 6-digit forms never write bytes[3].
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  if (n <= 4) {
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(values[i] * 17);  // 0xF -> 0xFF
  } else {
    // Two digits make a byte: "80" gives 8 * 16 + 0 = 128.
    for (size_t i = 0; i < n / 2; ++i) bytes[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
  }
  color = Color32(bytes[0], bytes[1], bytes[2], bytes[3]).ToColor();
  return true;
}

std::string ToHtmlStringRGB(const Color& color) {
  const Color32 c(color);
  return Hex({c.r, c.g, c.b});
}

std::string ToHtmlStringRGBA(const Color& color) {
  const Color32 c(color);
  return Hex({c.r, c.g, c.b, c.a});
}

}  // namespace ColorUtility
}  // namespace Engine
