/*
 * Draws axis-aligned sprites and solid rectangles straight into a texture's pixels. SpanOf turns
 * away rotated maps and bounds the pixels worth visiting, Centres gives their local coordinates
 * per column and row, and BlitSprite or FillSolid keeps the centres inside [min, max). Both return
 * SpanOf's `aligned` when it finds nothing to draw, so true means the quad is dealt with, even if
 * no pixel changed. The blend arithmetic stands in both BlendPixel and FillSolid and must stay in
 * step to give equal bytes.
 */
#include "engine/render/quad_blit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace Engine {

namespace {

// The pixel span of a quad and the local coordinate of each pixel centre along both axes, with
// the arithmetic of the general path (row start plus the per-pixel step), so both agree to the bit.
struct Span {
  // Bounds are inclusive, so x1 = -1 with x0 = 0 is an empty span.
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  Matrix4x4 pixelToLocal{1.0f};
};

// Local x depends on pixel x alone and local y on pixel y alone, both ways.
bool AxisAligned(const Matrix4x4& m) { return m[0][1] == 0.0f && m[1][0] == 0.0f; }

// False when nothing is to be drawn; `aligned` false when the map rotates or shears.
bool SpanOf(const Texture2D& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max, Span& span,
            bool& aligned) {
  span.pixelToLocal = glm::inverse(localToPixel);
  aligned = AxisAligned(localToPixel) && AxisAligned(span.pixelToLocal);
  if (!aligned) return false;
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // Bit 0 of i picks x and bit 1 picks y, so i = 2 is (min.x, max.y). Taking the extremes of all
  // four corners copes with mirrored maps, where min lands beyond max.
  for (int i = 0; i < 4; ++i) {
    Vector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, 0.0f);
    Vector2 p(localToPixel * Vector4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Converting a non-finite float to int is undefined, so stop here; `aligned` is still true and
  // the caller counts the quad as done.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return false;
  // The span is generous: 2.3 to 5.7 gives pixels 2 to 6, and the callers drop 6 because its
  // centre, 6.5, lies outside. Clamping to the target keeps later indexing within its pixels.
  span.x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
  span.y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
  span.x1 = std::min(target.Width() - 1, static_cast<int>(std::ceil(hi.x)));
  span.y1 = std::min(target.Height() - 1, static_cast<int>(std::ceil(hi.y)));
  return span.x0 <= span.x1 && span.y0 <= span.y1;
}

// Local x of each column's pixel centre, and local y of each row's (valid for an axis-aligned map).
void Centres(const Span& s, std::vector<float>& xs, std::vector<float>& ys) {
  // The inverse map's first column is the local distance covered by one pixel to the right.
  const Vector2 step(s.pixelToLocal[0]);
  xs.resize(static_cast<std::size_t>(s.x1 - s.x0 + 1));
  ys.resize(static_cast<std::size_t>(s.y1 - s.y0 + 1));
  for (int y = s.y0; y <= s.y1; ++y) {
    const Vector2 rowStart(s.pixelToLocal *
                           Vector4(static_cast<float>(s.x0) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 1.0f));
    ys[static_cast<std::size_t>(y - s.y0)] = rowStart.y;
    // Local x is the same in every row, so the first row fills it for all.
    if (y == s.y0) {
      for (int x = s.x0; x <= s.x1; ++x)
        xs[static_cast<std::size_t>(x - s.x0)] = rowStart.x + step.x * static_cast<float>(x - s.x0);
    }
  }
}

// Adding 0.5 before the cut to an integer rounds to nearest: 0.5 becomes 127.5, then 128. Clamping
// first keeps the result within a byte.
std::uint8_t Byte(float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

int FloorToInt(float f) {
  const int i = static_cast<int>(f);
  // The cast cuts towards zero, so -1.5 gives -1 and needs one less. The value must fit an int.
  return static_cast<float>(i) > f ? i - 1 : i;
}
int CeilToInt(float f) {
  const int i = static_cast<int>(f);
  // 2.2 is cut to 2 and raised to 3, while 3.0 stays 3.
  return static_cast<float>(i) < f ? i + 1 : i;
}

// Texel index along one axis for a local coordinate, as Sprite::Sample picks it; -1 outside.
int TexelOf(float local, float min, float size, bool flip, float rectStart, float rectSize, int last, int textureSize) {
  float t = (local - min) / size;
  // For a rect starting at 16 and 8 wide, a quarter of the way in is texel 18, or 22 when flipped.
  if (flip) t = 1.0f - t;
  t = std::clamp(t, 0.0f, 1.0f);
  // A flipped coordinate exactly at min gives t = 1, which is one past the rect: 24 in that
  // example, held to 23 by `last`.
  int texel = std::min(FloorToInt(rectStart + t * rectSize), last);
  return std::clamp(texel, 0, textureSize - 1);
}

}  // namespace

void BlendPixel(Texture2D& target, int x, int y, const Color& src) {
  const float a = std::clamp(src.a, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  if (a >= 1.0f) {
    target.SetPixel32(x, y, Color32(Byte(src.r), Byte(src.g), Byte(src.b), 255));
    return;
  }
  const Color32 dst = target.GetPixel32(x, y);
  // Combines the destination's share with the scaling of its bytes to 0..1. Half-transparent full
  // red over opaque black gives red 128 and alpha 255.
  const float keep = (1.0f - a) / 255.0f;
  target.SetPixel32(
      x, y,
      Color32(Byte(src.r * a + static_cast<float>(dst.r) * keep), Byte(src.g * a + static_cast<float>(dst.g) * keep),
              Byte(src.b * a + static_cast<float>(dst.b) * keep), Byte(a + static_cast<float>(dst.a) * keep)));
}

bool BlitSprite(Texture2D& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max,
                const Sprite& sprite, const Color& tint, bool flipX, bool flipY) {
  if (!sprite.GetTexture()) return false;
  Span s;
  bool aligned = false;
  if (!SpanOf(target, localToPixel, min, max, s, aligned)) return aligned;
  // Kept between calls on each thread to reuse their memory; the contents are rebuilt for each
  // quad.
  static thread_local std::vector<float> xs, ys;
  static thread_local std::vector<int> texelX;
  Centres(s, xs, ys);
  const Texture2D& texture = *sprite.GetTexture();
  const auto& texels = texture.GetPixels32();
  if (texels.empty()) return true;
  const Rect& rect = sprite.GetRect();
  const Vector2 size = max - min;
  // Last texel the rect touches: an edge at 24 gives 23, and one at 24.5 gives 24.
  const int lastX = CeilToInt(rect.XMax()) - 1, lastY = CeilToInt(rect.YMax()) - 1;
  // -1 marks columns whose centre is outside the quad; the trimming below looks for it.
  texelX.assign(xs.size(), -1);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (xs[i] < min.x || xs[i] >= max.x) continue;
    texelX[i] = TexelOf(xs[i], min.x, size.x, flipX, rect.x, rect.width, lastX, texture.Width());
  }
  // The columns inside the quad are one run (the inside test is monotonic along a row).
  std::size_t i0 = 0, i1 = texelX.size();
  while (i0 < i1 && texelX[i0] < 0) ++i0;
  while (i1 > i0 && texelX[i1 - 1] < 0) --i1;
  // A white tint changes nothing, so opaque texels can be copied as bytes without going through
  // floats.
  const bool plain = tint == Color(1.0f, 1.0f, 1.0f, 1.0f);
  // The span stays in use across BlendPixel calls, so it relies on SetPixel32 leaving the pixel
  // storage in place.
  const std::span<Color32> pixels = target.MutablePixels32();
  const std::size_t width = static_cast<std::size_t>(target.Width());
  for (std::size_t j = 0; j < ys.size(); ++j) {
    if (ys[j] < min.y || ys[j] >= max.y) continue;
    const int ty = TexelOf(ys[j], min.y, size.y, flipY, rect.y, rect.height, lastY, texture.Height());
    const Color32* row = &texels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(texture.Width())];
    const int y = s.y0 + static_cast<int>(j);
    // Points at column x0, so the index i serves xs, texelX and the output alike.
    Color32* out = &pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(s.x0)];
    for (std::size_t i = i0; i < i1; ++i) {
      const Color32 texel = row[texelX[i]];
      if (plain && texel.a == 255) {
        out[i] = texel;
      } else if (!plain || texel.a != 0) {
        BlendPixel(target, s.x0 + static_cast<int>(i), y, texel.ToColor() * tint);
      }
    }
  }
  return true;
}

bool FillSolid(Texture2D& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max,
               const Color& color) {
  Span s;
  bool aligned = false;
  if (!SpanOf(target, localToPixel, min, max, s, aligned)) return aligned;
  static thread_local std::vector<float> xs, ys;
  Centres(s, xs, ys);
  const float a = std::clamp(color.a, 0.0f, 1.0f);
  if (a <= 0.0f) return true;
  // BlendPixel's arithmetic with the source's share worked out once for the quad.
  const Color32 opaque(Byte(color.r), Byte(color.g), Byte(color.b), 255);
  // Colour is multiplied by alpha here; `opaque` above uses the unmultiplied colour because it
  // replaces pixels outright.
  const float r = color.r * a, g = color.g * a, b = color.b * a, keep = (1.0f - a) / 255.0f;
  const std::span<Color32> pixels = target.MutablePixels32();
  const std::size_t width = static_cast<std::size_t>(target.Width());
  // Trimming the ends once spares the inner loop an inside test for each pixel.
  std::size_t i0 = 0, i1 = xs.size();
  while (i0 < i1 && (xs[i0] < min.x || xs[i0] >= max.x)) ++i0;
  while (i1 > i0 && (xs[i1 - 1] < min.x || xs[i1 - 1] >= max.x)) --i1;
  for (std::size_t j = 0; j < ys.size(); ++j) {
    if (ys[j] < min.y || ys[j] >= max.y) continue;
    Color32* out =
        &pixels[static_cast<std::size_t>(s.y0 + static_cast<int>(j)) * width + static_cast<std::size_t>(s.x0)];
    for (std::size_t i = i0; i < i1; ++i) {
      if (a >= 1.0f) {
        out[i] = opaque;
        continue;
      }
      const Color32 dst = out[i];
      out[i] = Color32(Byte(r + static_cast<float>(dst.r) * keep), Byte(g + static_cast<float>(dst.g) * keep),
                       Byte(b + static_cast<float>(dst.b) * keep), Byte(a + static_cast<float>(dst.a) * keep));
    }
  }
  return true;
}

}  // namespace Engine
