#pragma once
#include <string>
#include <string_view>

#include "engine/math/color.hpp"

namespace Kel::Extensions {

struct ColorExtension {
  // Keeps red, green and blue and sets alpha, on anything with a colour: renderers (a
  // GetColor()/SetColor() pair) and UI graphics (a public `color` field).
  template <class T>
  static void SetAlpha(T& target, float a) {
    if constexpr (requires { target.SetColor(target.GetColor()); }) {
      auto c = target.GetColor();
      c.a = a;
      target.SetColor(c);
    } else {
      target.color.a = a;
    }
  }

  // Leading '#' characters are dropped; then "RRGGBB" (alpha 255) or "RRGGBBAA", on the 0-255
  // scale (255, not 1, is full intensity); characters past the eighth are ignored. Throws
  // std::out_of_range for fewer than 6 characters or 7, Engine::FormatException for a pair that
  // is not two hexadecimal digits.
  static Engine::Color HexToColor(std::string_view hex);
  static std::string GetHexRGB(const Engine::Color& color) { return Engine::ColorUtility::ToHtmlStringRGB(color); }
  static std::string GetHexRGBA(const Engine::Color& color) { return Engine::ColorUtility::ToHtmlStringRGBA(color); }
};

}  // namespace Kel::Extensions
