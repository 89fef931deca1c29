#include "engine/ui/graphic.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/ui/canvas.hpp"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const { return GetTransform().AsRect(); }

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>().TryGet(); }

namespace {

// The rect's local point under a UI point when no level from the rect up turns or flattens (the
// rotations' vector parts all zeros, no scale component zero), as screen-space UI is built. There
// the general road's rotations add only zeros, so its x and y are the per-level
// (p - position) / scale computed here, bit for bit, as long as every value on the way is finite
// (a non-finite one turns the rotation's zero terms into NaN); anything else returns false and
// takes the general road. The point's z, the rect's own world z, is carried only to keep that
// condition as the general road meets it: no rotation is computed at all.
bool LocalPointOnUnturnedChain(const RectTransform& rect, const Vector2& uiPoint, Vector2& local) {
  constexpr size_t kMaxDepth = 16;
  std::array<const Transform*, kMaxDepth> chain;
  size_t depth = 0;
  for (const Transform* t = &rect; t; t = t->Parent()) {
    if (depth == kMaxDepth) return false;
    const Quaternion& q = t->LocalRotation();
    const Vector3& s = t->LocalScale();
    if (!Quat::IsExactIdentity(q)) return false;
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;
    chain[depth++] = t;
  }
  // Position(): each level above maps its child's point to position + scale * point.
  Vector3 world = rect.LocalPosition();
  if (!IsFinite(world)) return false;
  for (size_t i = 1; i < depth; ++i) {
    world = chain[i]->LocalPosition() + chain[i]->LocalScale() * world;
    if (!IsFinite(world)) return false;
  }
  // InverseTransformPoint(): from the root down, (p - position) / scale.
  Vector3 p(uiPoint, world.z);
  if (!IsFinite(p)) return false;
  for (size_t i = depth; i-- > 0;) {
    const Vector3 d = p - chain[i]->LocalPosition();
    if (!IsFinite(d)) return false;
    p = d / chain[i]->LocalScale();
    if (!IsFinite(p)) return false;
  }
  local = Vector2(p.x, p.y);
  return true;
}

}  // namespace

bool Graphic::Raycast(const Vector2& uiPoint) const {
  RectTransform* rect = GetRectTransform();
  if (!rect) return false;
  Vector2 local;
  if (LocalPointOnUnturnedChain(*rect, uiPoint, local)) {
    const auto r = rect->Rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
  }
  return rect->ContainsWorldPoint(Vector3(uiPoint, rect->Position().z));
}

bool Graphic::Sample(const Vector2& /*normalized*/, Color& out) const {
  out = color * rendererColor_;
  return true;
}

// Image

void Image::SetFillAmount(float amount) { fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

void Image::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  if (!rect || !sprite) return;
  float ppu = sprite->PixelsPerUnit();
  Canvas* canvas = GetCanvas();
  float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100.0f;
  float scale = ppu > 0.0f ? reference / ppu : 1.0f;
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta(sprite->GetRect().Size() * scale);
}

namespace {

// Angle in degrees of a direction, in [from, from + 360).
float AngleFrom(const Vector2& d, float from) {
  float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  while (a < from) a += 360.0f;
  while (a >= from + 360.0f) a -= 360.0f;
  return a;
}

}  // namespace

bool Image::FillCovers(const Vector2& p) const {
  if (type != ImageType::Filled) return true;
  const float fill = fillAmount_;
  if (fill >= 1.0f) return true;
  if (fill <= 0.0f) return false;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      return fillOrigin == FillOrigin::Right ? p.x >= 1.0f - fill : p.x <= fill;
    case FillMethod::Vertical:
      return fillOrigin == FillOrigin::Top ? p.y >= 1.0f - fill : p.y <= fill;
    case FillMethod::Radial90:
    case FillMethod::Radial180: {
      // Pivot and the counter-clockwise start of the swept range, per origin.
      static constexpr std::array<std::array<float, 3>, 4> k90{{{0, 0, 0}, {0, 1, -90}, {1, 1, 180}, {1, 0, 90}}};
      static constexpr std::array<std::array<float, 3>, 4> k180{
          {{0.5f, 0, 0}, {0, 0.5f, -90}, {0.5f, 1, 180}, {1, 0.5f, 90}}};
      const auto& row = (fillMethod == FillMethod::Radial90 ? k90 : k180)[static_cast<size_t>(fillOrigin & 3)];
      const float sweep = fillMethod == FillMethod::Radial90 ? 90.0f : 180.0f;
      Vector2 d = p - Vector2(row[0], row[1]);
      if (d == Vector2(0.0f)) return true;
      float a = AngleFrom(d, row[2]) - row[2];
      if (a > sweep) a = a > 180.0f + sweep / 2.0f ? 0.0f : sweep;  // outside the fan: nearest edge
      float t = fillClockwise ? (sweep - a) / sweep : a / sweep;
      return t <= fill;
    }
    case FillMethod::Radial360: {
      static constexpr std::array<float, 4> kStart{-90.0f, 180.0f, 90.0f, 0.0f};
      float start = kStart[static_cast<size_t>(fillOrigin & 3)];
      Vector2 d = p - Vector2(0.5f);
      if (d == Vector2(0.0f)) return true;
      float ccw = AngleFrom(d, start) - start;  // [0, 360)
      float t = fillClockwise ? (ccw == 0.0f ? 0.0f : 360.0f - ccw) / 360.0f : ccw / 360.0f;
      return t <= fill;
    }
  }
  return true;
}

bool Image::Sample(const Vector2& normalized, Color& out) const {
  if (!FillCovers(normalized)) return false;
  Color tint = color * rendererColor_;
  if (!sprite || !sprite->GetTexture()) {
    out = tint;
    return true;
  }
  Vector2 uv = normalized;
  RectTransform* rect = GetRectTransform();
  Vector2 size = rect ? rect->Size() : Vector2(1.0f);
  if (preserveAspect && (type == ImageType::Simple || type == ImageType::Filled) && size.x > 0 && size.y > 0) {
    Vector2 spriteSize = sprite->GetRect().Size();
    float rectAspect = size.x / size.y, spriteAspect = spriteSize.x / spriteSize.y;
    if (spriteAspect > rectAspect) {
      float h = rectAspect / spriteAspect;  // fraction of the height used
      uv.y = (uv.y - (1.0f - h) * 0.5f) / h;
    } else {
      float w = spriteAspect / rectAspect;
      uv.x = (uv.x - (1.0f - w) * 0.5f) / w;
    }
    if (uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f) return false;
  } else if (type == ImageType::Sliced && size.x > 0 && size.y > 0) {
    // Borders keep their pixel size (at the canvas's reference pixels per unit); the middle stretches.
    Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100.0f;
    float unitsPerPixel = reference / sprite->PixelsPerUnit();
    Vector2 spritePx = sprite->GetRect().Size();
    const Vector4& b = sprite->Border();  // left, bottom, right, top
    auto slice = [&](float n, float length, float lo, float hi, float source) {
      float x = n * length;
      float loU = lo * unitsPerPixel, hiU = hi * unitsPerPixel;
      if (loU + hiU > length && loU + hiU > 0.0f) {
        float s = length / (loU + hiU);
        loU *= s;
        hiU *= s;
      }
      float px;
      if (x < loU)
        px = loU > 0.0f ? x / loU * lo : 0.0f;
      else if (x > length - hiU)
        px = source - (length - x) / (hiU > 0.0f ? hiU : 1.0f) * hi;
      else {
        float mid = length - loU - hiU;
        px = lo + (mid > 0.0f ? (x - loU) / mid : 0.0f) * (source - lo - hi);
      }
      return source > 0.0f ? px / source : 0.0f;
    };
    uv.x = slice(normalized.x, size.x, b.x, b.z, spritePx.x);
    uv.y = slice(normalized.y, size.y, b.y, b.w, spritePx.y);
    if (!fillCenter && uv.x > b.x / spritePx.x && uv.x < 1.0f - b.z / spritePx.x && uv.y > b.y / spritePx.y &&
        uv.y < 1.0f - b.w / spritePx.y)
      return false;
  }
  out = sprite->Sample(uv.x, uv.y).ToColor() * tint;
  return true;
}

// RawImage

void RawImage::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  if (!rect || !texture) return;
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta(Vector2(static_cast<float>(texture->Width()) * uvRect.width,
                             static_cast<float>(texture->Height()) * uvRect.height));
}

bool RawImage::Sample(const Vector2& normalized, Color& out) const {
  Color tint = color * rendererColor_;
  const Texture2D* pixels = dynamic_cast<const Texture2D*>(texture.get());
  if (auto* rt = dynamic_cast<RenderTexture*>(texture.get()); rt && rt->IsCreated()) pixels = &rt->ColorBuffer();
  if (!pixels) {
    out = tint;
    return true;
  }
  float u = uvRect.x + normalized.x * uvRect.width;
  float v = uvRect.y + normalized.y * uvRect.height;
  out = pixels->SampleNearest(u, v).ToColor() * tint;
  return true;
}

// Text

std::string StripRichText(const std::string& text) {
  static constexpr std::array<std::string_view, 8> kTags{"b", "/b", "i", "/i", "color", "/color", "size", "/size"};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string_view inner(text.data() + i + 1, close - i - 1);
        std::string_view name = inner.substr(0, inner.find('='));
        bool known = std::find(kTags.begin(), kTags.end(), name) != kTags.end();
        if (known && (name.front() == '/' || name == "b" || name == "i" || inner.size() > name.size())) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

std::string Text::GetParsedText() const { return richText ? StripRichText(text) : text; }

bool Text::Sample(const Vector2& /*normalized*/, Color& /*out*/) const { return false; }

}  // namespace Engine
