#pragma once
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// Fast paths of the software renderer for the quads most frames are made of: those whose
// local-to-pixel map only scales and moves (no rotation, no shear). They cover exactly the
// pixels, texels and blend the general per-pixel path gives, but look each texel column and row
// up once per quad instead of once per pixel. Each returns false, drawing nothing, when the map
// rotates or shears; the caller then draws the general way.

// Composites a colour over one pixel (source over destination, straight alpha); opaque colours
// replace the pixel. Channels round to the nearest byte.
void BlendPixel(Texture2D& target, int x, int y, const Color& src);

// A sprite stretched over the local rectangle [min, max), tinted, optionally mirrored.
bool BlitSprite(Texture2D& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max,
                const Sprite& sprite, const Color& tint, bool flipX, bool flipY);
// One colour over the local rectangle [min, max).
bool FillSolid(Texture2D& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max,
               const Color& color);

}  // namespace Engine
