#pragma once
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

class Canvas;

// Base of everything drawn on a canvas: a colour, an optional material, and whether pointer
// raycasts can hit its rectangle.
class Graphic : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  Color color = Color::white;
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  // A second colour multiplied on top of `color`: transitions and cross-fades use it so the
  // colour the template set is never overwritten.
  const Color& RendererColor() const { return rendererColor_; }
  void SetRendererColor(const Color& c) { rendererColor_ = c; }
  void SetRendererAlpha(float a) { rendererColor_.a = a; }

  // Null on an object with a plain Transform.
  RectTransform* GetRectTransform() const;
  // Nearest canvas at or above this object; null when there is none.
  Canvas* GetCanvas() const;

  // Whether a UI-space point (screen pixels under a screen-space canvas) hits this graphic.
  virtual bool Raycast(const Vector2& uiPoint) const;
  // Colour at a normalized point of the rectangle (0..1, lower-left origin), before canvas-group
  // alpha; false where nothing is drawn.
  virtual bool Sample(const Vector2& normalized, Color& out) const;
  // Sizes the rectangle to the content's natural size (no-op by default).
  virtual void SetNativeSize() {}

 protected:
  Color rendererColor_ = Color::white;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
// Radial180 and Radial360: 0 bottom, 1 left / right, 2 top, 3 right / left (180 / 360).
namespace FillOrigin {
inline constexpr int Left = 0, Right = 1, Bottom = 0, Top = 1;
}

// A sprite (or a plain colour without one) stretched, nine-sliced or partly filled over the rect.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount_; }
  // Clamped to [0, 1].
  void SetFillAmount(float amount);

  // Rect size = sprite pixels at the canvas's reference pixels per unit.
  void SetNativeSize() override;
  bool Sample(const Vector2& normalized, Color& out) const override;
  // Whether the fill shows a normalized point of the rect.
  bool FillCovers(const Vector2& normalized) const;

 private:
  float fillAmount_ = 1.0f;
};

// A texture (or part of one) stretched over the rect.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void SetNativeSize() override;
  bool Sample(const Vector2& normalized, Color& out) const override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text label. Rich text tags (<b>, <i>, <color=...>, <size=...>) are kept in `text`; the
// parsed text is what the renderer lays out (engine/render/font_rasterizer.hpp). Without a font
// nothing is drawn.
class Text : public Graphic {
 public:
  std::string text;
  std::string font = "Default";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  // The text without rich-text tags (the text itself when richText is off).
  std::string GetParsedText() const;

  bool Sample(const Vector2& normalized, Color& out) const override;
};

// Removes the rich-text tags the engine understands; anything else stays as written.
std::string StripRichText(const std::string& text);

}  // namespace Engine
