/*
 * Draws skeletons into a texture on the CPU. DrawSkeletons collects the drawable animations, sorts
 * them back to front, and for each slot chains the attachment, bone, object and world-to-pixel
 * transforms into one matrix. DrawSprite inverts that matrix to find which pixels the quad covers
 * and samples the sprite there, and Blend mixes each sample into the target. Later draws cover
 * earlier ones, so sort and slot order decide what ends up on top.
 */
#include "engine/animation/skeleton_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

namespace {

// A 2D affine matrix keeps its translation in column 2, a 4x4 in column 3. Column 2 stays the
// identity's z axis, without which the determinant would be zero and DrawSprite would skip the
// sprite.
Matrix4x4 To3D(const glm::mat3& m) {
  Matrix4x4 out(1.0f);
  out[0] = Vector4(m[0][0], m[0][1], 0.0f, 0.0f);
  out[1] = Vector4(m[1][0], m[1][1], 0.0f, 0.0f);
  out[3] = Vector4(m[2][0], m[2][1], 0.0f, 1.0f);
  return out;
}

// Source-over mix: a red of 1 at alpha 0.25 over a red of 0.2 gives 0.25 + 0.15 = 0.4.
void Blend(Texture2D& target, int x, int y, const Color& src) {
  const float a = std::clamp(src.a, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  const Color dst = target.GetPixel(x, y);
  target.SetPixel(x, y,
                  Color(src.r * a + dst.r * (1.0f - a), src.g * a + dst.g * (1.0f - a), src.b * a + dst.b * (1.0f - a),
                        a + dst.a * (1.0f - a)));
}

// Every pixel whose centre maps (through the inverse) into the sprite's local quad.
void DrawSprite(Texture2D& target, const Matrix4x4& localToPixel, const Sprite& sprite, const Color& tint) {
  const Bounds quad = sprite.LocalBounds();
  const Vector2 min(quad.Min()), max(quad.Max()), size = max - min;
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  // A zero scale flattens the quad to a line or point, and such a matrix has no inverse.
  if (std::fabs(glm::determinant(localToPixel)) < 1e-12f) return;
  const Matrix4x4 pixelToLocal = glm::inverse(localToPixel);
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // Bits 0 and 1 of i pick the x and y side, which visits all four corners; under rotation any of
  // them can be the extreme one.
  for (int i = 0; i < 4; ++i) {
    const Vector2 p(localToPixel * Vector4((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
  // Clamped as floats first: a far-off quad's corners may not fit an int.
  const float w = static_cast<float>(target.Width()), h = static_cast<float>(target.Height());
  const int x0 = static_cast<int>(std::clamp(std::floor(lo.x), 0.0f, w));
  const int y0 = static_cast<int>(std::clamp(std::floor(lo.y), 0.0f, h));
  // The lower clamp of -1 leaves the loops empty for a quad left of or below pixel 0: x0 is 0 and
  // x1 is -1. Past the far side x0 is w and x1 is w - 1, which is empty too.
  const int x1 = static_cast<int>(std::clamp(std::ceil(hi.x), -1.0f, w - 1.0f));
  const int y1 = static_cast<int>(std::clamp(std::ceil(hi.y), -1.0f, h - 1.0f));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vector4 p = pixelToLocal * Vector4(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 1.0f);
      // The box is larger than a rotated quad, so each pixel centre is tested. The upper edges are
      // excluded.
      if (p.x < min.x || p.x >= max.x || p.y < min.y || p.y >= max.y) continue;
      Blend(target, x, y, sprite.Sample((p.x - min.x) / size.x, (p.y - min.y) / size.y).ToColor() * tint);
    }
  }
}

}  // namespace

void DrawSkeletons(Texture2D& target, const Rect& worldRect) {
  if (worldRect.width <= 0.0f || worldRect.height <= 0.0f) return;
  struct Item {
    SkeletonAnimation* animation;
    int layer, order;
    float z;
  };
  const auto found = SceneObject::FindObjectsOfType<SkeletonAnimation>();
  std::vector<Item> items;
  for (const auto& ref : found) {
    SkeletonAnimation* a = ref.TryGet();
    if (!a || !a->IsActiveAndEnabled() || !a->HasContent()) continue;
    items.push_back({a, a->SortingLayerValue(), a->SortingOrder(), a->GetTransform().Position().z});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Larger z goes first; the stable sort keeps full ties in the order they were found.
    return a.z > b.z;
  });
  Matrix4x4 worldToPixel =
      glm::scale(Matrix4x4(1.0f), Vector3(static_cast<float>(target.Width()) / worldRect.width,
                                          static_cast<float>(target.Height()) / worldRect.height, 1.0f));
  // glm::translate multiplies on the right, so the shift applies before the scale: with x -5,
  // width 10 and a 100 pixel target, world 0 becomes 5, then pixel 50.
  worldToPixel = glm::translate(worldToPixel, Vector3(-worldRect.x, -worldRect.y, 0.0f));
  for (const Item& item : items) {
    const Skeleton& skeleton = *item.animation->GetSkeleton();
    const Matrix4x4 toPixel = worldToPixel * item.animation->GetTransform().LocalToWorldMatrix();
    for (const auto& slot : skeleton.Slots()) {
      const auto& attachment = slot->GetAttachment();
      const Bone* bone = skeleton.BoneAt(slot->BoneIndex());
      if (!attachment || !attachment->sprite || !attachment->sprite->GetTexture() || !bone) continue;
      const glm::mat3 local =
          bone->WorldMatrix() * Affine2D(attachment->position, attachment->rotation, attachment->scale);
      DrawSprite(target, toPixel * To3D(local), *attachment->sprite, skeleton.GetColor() * slot->GetColor());
    }
  }
}

}  // namespace Engine
