#pragma once
#include <memory>

#include "engine/assets/asset.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// A rectangle of a texture drawn as a quad: the rect in texture pixels, the pivot (normalized
// within the rect) that sits at the owner's origin, and the pixels-per-unit scale into world units.
class Sprite : public Asset {
 public:
  // Null, with a log line, when the texture is missing, the rect leaves the texture or ppu <= 0.
  // border: left, bottom, right, top in pixels (for sliced drawing).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                        const Vector2& pivot = Vector2(0.5f), float pixelsPerUnit = 100.0f,
                                        const Vector4& border = Vector4(0.0f));
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  const Rect& GetRect() const { return rect_; }
  const Rect& TextureRect() const { return rect_; }
  // Normalized pivot, and the same in pixels from the rect's lower-left corner.
  Vector2 PivotNormalized() const { return pivot_; }
  Vector2 PivotPixels() const { return pivot_ * rect_.Size(); }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const Vector4& Border() const { return border_; }
  // Size in world units: rect size / pixels per unit.
  Vector2 Size() const { return rect_.Size() / pixelsPerUnit_; }
  // Local bounds around the pivot (z extent 0).
  Bounds LocalBounds() const;

  // Texel for normalized coordinates within the sprite's rect (0..1 each, lower-left origin).
  Color32 Sample(float u, float v) const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_{0.0f};
};

}  // namespace Engine
