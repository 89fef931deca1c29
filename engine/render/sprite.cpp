/*
 * Builds sprites from a rectangle of a texture, reads their texels and keeps their mesh. Create
 * checks its input before making anything, stores it and derives a quad from it; OverrideGeometry
 * can later replace that quad with a custom mesh. Rectangles and override vertices are in pixels,
 * while the stored vertices are in units relative to the pivot.
 */
#include "engine/render/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
  if (!texture) {
    Log::Error("Sprite.Create: texture is missing");
    return nullptr;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("Sprite.Create: pixels per unit must be positive");
    return nullptr;
  }
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || rect.x < 0.0f || rect.y < 0.0f || rect.XMax() > w ||
      rect.YMax() > h) {
    Log::Error("Sprite.Create: rect lies outside the texture");
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  sprite->border_ = border;
  // Must come last: the quad is computed from the fields set above.
  sprite->SetQuadGeometry();
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite.Create: texture is missing");
    return nullptr;
  }
  Rect rect(0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
  // The whole texture, with the pivot in its middle.
  return Create(std::move(texture), rect, Vector2(0.5f), pixelsPerUnit);
}

Bounds Sprite::LocalBounds() const {
  Vector2 size = Size();
  // With pivot (0.5, 0) and size (2, 4) the centre is (0, 2), so the box stands on the pivot, from
  // y = 0 to 4.
  Vector2 center = (Vector2(0.5f) - pivot_) * size;
  return Bounds(Vector3(center, 0.0f), Vector3(size, 0.0f));
}

Color32 Sprite::Sample(float u, float v) const {
  if (!texture_) return {};
  u = std::clamp(u, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  // Floor and ceiling by conversion: this runs once per drawn pixel, and the library calls the
  // portable build makes for std::floor and std::ceil dominated the frame.
  auto floorToInt = [](float f) {
    // The conversion cuts toward zero, which is too high for negative fractions: -1.5 becomes -1
    // and is corrected to -2.
    const int i = static_cast<int>(f);
    return static_cast<float>(i) > f ? i - 1 : i;
  };
  auto ceilToInt = [](float f) {
    const int i = static_cast<int>(f);
    return static_cast<float>(i) < f ? i + 1 : i;
  };
  // For a rect at x = 10 with width 20, u = 0.5 gives texel 20, while u = 1 gives 30, which the
  // limit below brings back to 29.
  int x = floorToInt(rect_.x + u * rect_.width);
  int y = floorToInt(rect_.y + v * rect_.height);
  // The far edge maps onto the last texel of the rect, not the one beyond it.
  x = std::min(x, ceilToInt(rect_.XMax()) - 1);
  y = std::min(y, ceilToInt(rect_.YMax()) - 1);
  return texture_->GetPixel32(x, y);
}

void Sprite::SetQuadGeometry() {
  const Bounds b = LocalBounds();
  const Vector2 lo(b.Min()), hi(b.Max());
  // Order: lower left, lower right, upper left, upper right. The two triangles share the diagonal
  // from 1 to 2 and wind the same way.
  vertices_ = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
  triangles_ = {0, 2, 1, 1, 2, 3};
}

// All checks run before the first write, so a refused call leaves the old geometry intact. Two
// empty spans pass and leave the sprite without a mesh.
bool Sprite::OverrideGeometry(std::span<const Vector2> pixelVertices, std::span<const uint16_t> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Sprite.OverrideGeometry: the triangle index count is not a multiple of 3");
    return false;
  }
  for (const Vector2& v : pixelVertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || v.x < 0.0f || v.y < 0.0f || v.x > rect_.width ||
        v.y > rect_.height) {
      Log::Error("Sprite.OverrideGeometry: a vertex lies outside the sprite's rect");
      return false;
    }
  for (uint16_t index : triangles)
    if (index >= pixelVertices.size()) {
      Log::Error("Sprite.OverrideGeometry: a triangle names a vertex that does not exist");
      return false;
    }
  const Vector2 pivot = PivotPixels();
  vertices_.clear();
  vertices_.reserve(pixelVertices.size());
  // Pixels from the rect's corner become units from the pivot: with the pivot at (16, 16) and 32
  // pixels per unit, vertex (32, 0) becomes (0.5, -0.5).
  for (const Vector2& v : pixelVertices) vertices_.push_back((v - pivot) / pixelsPerUnit_);
  triangles_.assign(triangles.begin(), triangles.end());
  return true;
}

}  // namespace Engine
