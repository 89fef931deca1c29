/*
 * Draws sprites, skeletons and UI into a texture on the CPU. Each drawable gets a matrix from its
 * local space to pixels; fast routines for text, plain sprites and solid images are tried where
 * they apply, and FillQuad does the rest pixel by pixel through a shading callback. Drawing blends
 * over what is already there, so the order of the passes decides what ends up on top. RenderFrame
 * wraps the passes with the background fill before and the image effects after, and Render and
 * RenderToPng build on it.
 */
#include "engine/render/software_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/animation/skeleton_drawing.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/io/file_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_rasterizer.hpp"
#include "engine/render/quad_blit.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/surface_mask.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace Engine {

namespace {

// Keeps the size next to the texture so the clipping in FillQuad need not ask for it per quad; it
// borrows the texture, which must outlive it.
struct Target {
  Texture2D& texture;
  int width;
  int height;
};

void Blend(Target& target, int x, int y, const Color& src) { BlendPixel(target.texture, x, y, src); }

// Calls shade(localPoint) for every pixel whose centre falls inside a local rectangle mapped to
// pixel space by toPixel (an affine map), via the inverse map.
template <class Shade>
void FillQuad(Target& target, const Matrix4x4& localToPixel, const Vector2& min, const Vector2& max, Shade&& shade) {
  // Going from pixel to local point visits each covered pixel once at any rotation or scale,
  // leaving no holes.
  const Matrix4x4 pixelToLocal = glm::inverse(localToPixel);
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 4; ++i) {
    Vector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, 0.0f);
    Vector2 p(localToPixel * Vector4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // NaN or infinity cannot be converted to int, so such a quad draws nothing.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
  // Clips the pixel box to the image; for a quad wholly outside, the first index ends up past the
  // last and the loops do not run.
  int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
  int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(hi.x)));
  int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(hi.y)));
  // The map is affine: along a row the local point moves by the matrix's first column per pixel.
  const Vector2 step(pixelToLocal[0]);
  for (int y = y0; y <= y1; ++y) {
    // The 0.5 samples at the pixel's centre.
    const Vector2 rowStart(pixelToLocal *
                           Vector4(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 1.0f));
    for (int x = x0; x <= x1; ++x) {
      // Multiplies from the row start instead of adding the step repeatedly, so rounding errors do
      // not build up along wide rows.
      const Vector2 local = rowStart + step * static_cast<float>(x - x0);
      // The upper edges are excluded, so a pixel centre on the border between two adjoining quads
      // is not blended twice.
      if (local.x < min.x || local.x >= max.x || local.y < min.y || local.y >= max.y) continue;
      Color c;
      // A callback that returns false leaves the pixel as it was.
      if (shade(Vector2(local.x, local.y), c)) Blend(target, x, y, c);
    }
  }
}

void DrawSprites(Target& target, const Rect& worldRect) {
  auto renderers = SceneObject::FindObjectsOfType<SpriteRenderer>();
  struct Item {
    SpriteRenderer* renderer;
    int layer, order;
    float z;
    size_t index;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < renderers.size(); ++i) {
    SpriteRenderer* r = renderers[i].TryGet();
    // HasContent must come before GetTexture, since it rules out a null sprite.
    if (!r || !r->IsActiveAndEnabled() || !r->HasContent() || !r->GetSprite()->GetTexture()) continue;
    items.push_back({r, r->SortingLayerValue(), r->SortingOrder(), r->GetTransform().Position().z, i});
  }
  // Stable, so sprites equal in layer, order and depth keep the order in which they were found.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.z > b.z;  // the camera looks along +z: farther first
  });
  // World to pixel: x right, y up (texture rows count from the bottom).
  const float sx = static_cast<float>(target.width) / worldRect.width;
  const float sy = static_cast<float>(target.height) / worldRect.height;
  Matrix4x4 worldToPixel(1.0f);
  worldToPixel = glm::scale(worldToPixel, Vector3(sx, sy, 1.0f));
  // glm multiplies on the right, so the shift applies before the scale. With a world rectangle
  // starting at x = -5, 10 wide, on a 200 pixel image, world x = -3 lands at (-3 + 5) * 20 = 40.
  worldToPixel = glm::translate(worldToPixel, Vector3(-worldRect.x, -worldRect.y, 0.0f));
  for (const Item& item : items) {
    SpriteRenderer& r = *item.renderer;
    const Sprite& sprite = *r.GetSprite();
    Bounds local = r.LocalBounds();
    Vector2 min(local.Min()), max(local.Max());
    Vector2 size = max - min;
    // Also keeps the divisions by size below away from zero.
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    Matrix4x4 localToPixel = worldToPixel * r.GetTransform().LocalToWorldMatrix();
    Color tint = r.GetColor();
    auto material = r.SharedMaterial();
    if (material && material->HasProperty("_Color")) tint = tint * material->GetColor("_Color");
    // From here on a non-null material means that a surface mask has to be applied.
    if (material && !HasSurfaceMask(*material)) material = nullptr;
    // The row blit knows nothing of masks, so a masked sprite takes the general path.
    if (!material && BlitSprite(target.texture, localToPixel, min, max, sprite, tint, r.FlipX(), r.FlipY())) continue;
    FillQuad(target, localToPixel, min, max, [&](const Vector2& p, Color& out) {
      float u = (p.x - min.x) / size.x, v = (p.y - min.y) / size.y;
      // Flipping changes the lookup, not the quad: u = 0.25 reads the sprite at 0.75. The mask
      // below is read at the same flipped point.
      if (r.FlipX()) u = 1.0f - u;
      if (r.FlipY()) v = 1.0f - v;
      out = sprite.Sample(u, v).ToColor() * tint;
      if (material) out.a *= SurfaceMaskVisibility(*material, u, v);
      return true;
    });
  }
}

void DrawUI(Target& target) {
  // Screen-space canvases are laid out in screen pixels; scale them onto the image.
  const float sx = static_cast<float>(target.width) / static_cast<float>(std::max(Application::ScreenWidth(), 1));
  // The lower limit of 1 prevents a division by zero when no screen size is set.
  const float sy = static_cast<float>(target.height) / static_cast<float>(std::max(Application::ScreenHeight(), 1));
  const Matrix4x4 screenToPixel = glm::scale(Matrix4x4(1.0f), Vector3(sx, sy, 1.0f));
  for (const UIDrawItem& item : CollectUIDrawList()) {
    Graphic& g = *item.graphic;
    RectTransform* rect = g.GetRectTransform();
    if (!rect || item.group.alpha <= 0.0f) continue;
    auto r = rect->Rect();
    if (r.width <= 0.0f || r.height <= 0.0f) continue;
    Vector2 min(r.x, r.y), max(r.x + r.width, r.y + r.height);
    float alpha = item.group.alpha;
    // Text is drawn whole by DrawText and never reaches the per-pixel path.
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
      DrawText(target.texture, *text, screenToPixel * rect->LocalToWorldMatrix(), Rect(r.x, r.y, r.width, r.height),
               alpha);
      continue;
    }
    // An image without a sprite is one color over its whole rectangle, unless it is Filled; that
    // type is left to Sample. When FillSolid returns false, the general path draws the image.
    if (const auto* image = dynamic_cast<const Image*>(&g);
        image && !image->sprite && image->type != ImageType::Filled) {
      Color solid = image->color * image->RendererColor();
      solid.a *= alpha;
      if (FillSolid(target.texture, screenToPixel * rect->LocalToWorldMatrix(), min, max, solid)) continue;
    }
    FillQuad(target, screenToPixel * rect->LocalToWorldMatrix(), min, max, [&](const Vector2& p, Color& out) {
      Vector2 n((p.x - min.x) / r.width, (p.y - min.y) / r.height);
      // Sample gets the point as a 0 to 1 fraction of the rectangle and may decline the pixel.
      if (!g.Sample(n, out)) return false;
      out.a *= alpha;
      return true;
    });
  }
}

}  // namespace

std::shared_ptr<Texture2D> SoftwareRenderer::Render(const Rect& worldRect, int width, int height,
                                                    const Options& options) {
  auto texture = Texture2D::Create(std::max(width, 1), std::max(height, 1));
  RenderFrame(*texture, worldRect, options);
  return texture;
}

void SoftwareRenderer::RenderFrame(Texture2D& frame, const Rect& worldRect, const Options& options) {
  // RenderInto does not clear, so without this fill the last frame would show through.
  frame.Fill(Color32(options.background));
  RenderInto(frame, worldRect, options);
  // The effects return a separate texture, so its pixels are copied back; without a main camera or
  // a result the frame stays as drawn.
  if (auto camera = Camera::Main())
    if (auto processed = RunImageEffects(camera->GetSceneObject(), frame))
      frame.SetPixels32(processed->ColorBuffer().GetPixels32());
}

void SoftwareRenderer::RenderInto(Texture2D& texture, const Rect& worldRect, const Options& options) {
  Target target{texture, texture.Width(), texture.Height()};
  // An empty world rectangle would divide by zero in the world-to-pixel scale. Skeletons come
  // after all sprites and so cover them whatever the sprites' sorting order.
  if (options.drawSprites && worldRect.width > 0.0f && worldRect.height > 0.0f) {
    DrawSprites(target, worldRect);
    DrawSkeletons(texture, worldRect);
  }
  if (options.drawUI) DrawUI(target);
}

bool SoftwareRenderer::RenderToPng(const Rect& worldRect, const std::string& path, const Options& options) {
  if (path.empty()) {
    Log::Error("SoftwareRenderer: no output path");
    return false;
  }
  auto image = Render(worldRect, Application::ScreenWidth(), Application::ScreenHeight(), options);
  std::vector<std::uint8_t> png = image->EncodeToPNG();
  if (png.empty()) return false;
  if (const auto written = FileSystem::WriteAllBytesAtomic(path, png); !written) {
    Log::Error("SoftwareRenderer: could not write the screenshot: " + written.Message());
    return false;
  }
  return true;
}

}  // namespace Engine
