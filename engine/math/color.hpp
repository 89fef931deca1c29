#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector.hpp"

namespace Engine {

// Linear RGBA in 32-bit floats; components are normally in [0, 1] but are not clamped, so that
// arithmetic on colours (tints, HDR intensities) keeps its value.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static const Color white, black, red, green, blue, clear, yellow, cyan, magenta, gray, grey;

  static Color Lerp(const Color& from, const Color& to, float t);  // t clamped to [0, 1]
  static Color LerpUnclamped(const Color& from, const Color& to, float t);

  float Grayscale() const;  // perceptual luminance weights
  float MaxColorComponent() const;  // of r, g, b
  Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
  Vector4 ToVector4() const { return Vector4(r, g, b, a); }
  static Color FromVector4(const Vector4& v) { return Color(v.x, v.y, v.z, v.w); }

  friend constexpr bool operator==(const Color&, const Color&) = default;
  friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend Color operator*(float s, const Color& x) { return x * s; }
  friend Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};

// RGBA in bytes, as textures and hex colour codes hold it.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  // Each component clamped to [0, 1], scaled to 255 and rounded.
  explicit Color32(const Color& c);
  Color ToColor() const;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

namespace ColorUtility {

// Parses "#RRGGBB", "#RRGGBBAA" and the short forms "#RGB" and "#RGBA" (hex digits in either
// case; alpha defaults to opaque). False, with color untouched, for anything else; callers decide
// whether that deserves a log line.
bool TryParseHtmlString(std::string_view text, Color& color);
// Upper-case hex without '#': "RRGGBB" and "RRGGBBAA".
std::string ToHtmlStringRGB(const Color& color);
std::string ToHtmlStringRGBA(const Color& color);

}  // namespace ColorUtility

}  // namespace Engine
