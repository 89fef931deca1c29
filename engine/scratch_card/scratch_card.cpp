/*
 * Turns finger positions into brush stamps on a CPU mask and copies the changed pixels to a mask
 * texture for the surface material. Init has to run first, because it sizes the mask from the
 * surface sprite; until then painting does nothing. Update takes each finger's screen point
 * through ScreenToMaskPixel, joins it to that finger's last point with ScratchLine, and Stamp
 * writes the mask and mirrors the changed region. Observers compare two serials: paintSerial_ for
 * changed contents, maskSerial_ for a mask made anew.
 */
#include "engine/scratch_card/scratch_card.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch.hpp"

namespace Engine {

namespace {
// The mask value lives in alpha alone; the colour channels stay 255 in both mirror methods.
constexpr Color32 kUntouched(255, 255, 255, 0);
}

void ScratchCard::SetSurfaceMaterial(std::shared_ptr<Material> material) {
  surfaceMaterial_ = std::move(material);
  // MakeMaskTexture binds only the material present at that moment, so one assigned later receives
  // the existing mask here.
  if (surfaceMaterial_ && maskTexture_) surfaceMaterial_->SetTexture("_MaskTex", maskTexture_);
}

void ScratchCard::SetBrushSize(float size) {
  // NaN compares false with everything, so the sign test alone would let it through.
  if (!std::isfinite(size) || size <= 0.0f) {
    Log::Error("ScratchCard.SetBrushSize: the size must be a positive number");
    return;
  }
  brushSize_ = size;
}

void ScratchCard::SetRenderType(ScratchCardRenderType /*type*/, Ref<Camera> camera) {
  data_.camera = std::move(camera);
  hasData_ = true;
}

SpriteRenderer* ScratchCard::SurfaceRenderer() const {
  Transform* t = surface_ ? surface_.TryGet() : &GetTransform();
  if (!t) return nullptr;
  auto renderer = t->GetComponent<SpriteRenderer>();
  SpriteRenderer* r = renderer.TryGet();
  // A renderer without a sprite counts as none, so callers may dereference GetSprite() once this
  // returns non-null.
  return r && r->GetSprite() ? r : nullptr;
}

bool ScratchCard::Init() {
  SpriteRenderer* renderer = SurfaceRenderer();
  if (!renderer) {
    Log::Error("ScratchCard.Init: the surface has no sprite renderer with a sprite");
    return false;
  }
  const Rect& rect = renderer->GetSprite()->GetRect();
  const long width = std::lround(rect.width), height = std::lround(rect.height);
  if (width > ScratchMask::kMaxSide || height > ScratchMask::kMaxSide)
    Log::Warning("ScratchCard.Init: the sprite is larger than the largest mask; the mask is coarser than its pixels");
  // Each side is capped on its own: a 5000 x 300 sprite gets a 4096 x 300 mask, and
  // ScreenToMaskPixel scales the two axes separately to match.
  mask_.Reset(static_cast<int>(std::min<long>(width, ScratchMask::kMaxSide)),
              static_cast<int>(std::min<long>(height, ScratchMask::kMaxSide)));
  // All of this precedes the event raised by MakeMaskTexture, so a handler sees the new serial and
  // may already call Fill or Clear. Tracks go because their points are in pixels of the old mask.
  ++maskSerial_;
  tracks_.clear();
  initialized_ = true;
  return MakeMaskTexture();
}

bool ScratchCard::MakeMaskTexture() {
  maskTexture_ = RenderTexture::Create(mask_.Width(), mask_.Height(), 0);
  maskTexture_->SetName("ScratchCardMask");
  // Filled before the material or a handler gets the texture, so neither meets undefined contents.
  MirrorAll();
  if (surfaceMaterial_) surfaceMaterial_->SetTexture("_MaskTex", maskTexture_);
  // Handlers may destroy the card; its memory and the texture stay valid until this call ends.
  const auto self = SharedFromThis();
  // A handler that calls Init or ResetRenderTexture replaces maskTexture_ during the raise; this
  // copy keeps the argument unchanged.
  const auto texture = maskTexture_;
  OnRenderTextureInitialized.Raise(texture);
  return !IsDestroyed();
}

void ScratchCard::ResetRenderTexture() {
  if (!initialized_) {
    Log::Error("ScratchCard.ResetRenderTexture: the card was not initialised");
    return;
  }
  // Unlike Init, this keeps the mask's size and its counted pixels, so finger tracks stay
  // meaningful too. Only maskSerial_ moves, not paintSerial_.
  mask_.Fill(0);
  ++maskSerial_;
  MakeMaskTexture();
}

void ScratchCard::Fill(bool progressUpdate) {
  if (!initialized_) {
    Log::Error("ScratchCard.Fill: the card was not initialised");
    return;
  }
  mask_.Fill(255);
  MirrorAll();
  // Without the request the mask and texture still change, but an observer of PaintSerial sees
  // nothing.
  if (progressUpdate) ++paintSerial_;
}

void ScratchCard::Clear(bool progressUpdate) {
  if (!initialized_) {
    Log::Error("ScratchCard.Clear: the card was not initialised");
    return;
  }
  mask_.Fill(0);
  MirrorAll();
  if (progressUpdate) ++paintSerial_;
}

void ScratchCard::MirrorAll() {
  if (!maskTexture_) return;
  Texture2D& pixels = maskTexture_->ColorBuffer();
  const auto values = mask_.Values();
  std::vector<Color32> colors(values.size(), kUntouched);
  for (size_t i = 0; i < values.size(); ++i) colors[i].a = values[i];
  pixels.SetPixels32(colors);
}

// Copies only the stamp's bounding box, whose bounds are inclusive, so the cost follows the brush
// size and not the mask size.
void ScratchCard::Mirror(const ScratchMask::Region& region) {
  if (region.Empty() || !maskTexture_) return;
  if (!maskTexture_->IsCreated()) {
    // Released by someone since: its new memory starts blank, so it takes the whole mask.
    MirrorAll();
    return;
  }
  Texture2D& pixels = maskTexture_->ColorBuffer();
  for (int y = region.y0; y <= region.y1; ++y)
    for (int x = region.x0; x <= region.x1; ++x) pixels.SetPixel32(x, y, Color32(255, 255, 255, mask_.At(x, y)));
}

const BrushStamp& ScratchCard::Brush() {
  std::shared_ptr<Texture> source = brushMaterial_ ? brushMaterial_->MainTexture() : nullptr;
  // The stamp is cached by texture object and size, as resampling it for each stamp of a line
  // would be costly. Drawing new pixels into the same texture does not rebuild it.
  if (!brushMade_ || source != brushSource_ || brushSize_ != brushSourceSize_) {
    const Texture2D* texture = dynamic_cast<const Texture2D*>(source.get());
    // A render texture's pixels are in its colour buffer. A texture of neither kind leaves the
    // pointer null, which makes the default disc.
    if (auto* rt = dynamic_cast<RenderTexture*>(source.get())) texture = &rt->ColorBuffer();
    brush_ = BrushStamp::Make(texture, brushSize_);
    brushSource_ = std::move(source);
    brushSourceSize_ = brushSize_;
    brushMade_ = true;
  }
  return brush_;
}

void ScratchCard::Stamp(const Vector2& maskPixel) {
  const auto changed = mask_.Stamp(Brush(), maskPixel.x, maskPixel.y, mode_ == ScratchMode::Erase);
  // Rubbing pixels that are already at their limit changes nothing, so it neither touches the
  // texture nor asks for a progress update.
  if (changed.Empty()) return;
  Mirror(changed);
  paintedThisStep_ = true;
}

void ScratchCard::ScratchAt(const Vector2& maskPixel) {
  if (!initialized_) return;
  // The flag gathers the result of every stamp in one call, so a line of many stamps raises
  // paintSerial_ at most once.
  paintedThisStep_ = false;
  Stamp(maskPixel);
  if (paintedThisStep_) ++paintSerial_;
}

void ScratchCard::ScratchLine(const Vector2& from, const Vector2& to) {
  if (!initialized_) return;
  paintedThisStep_ = false;
  const BrushStamp& brush = Brush();
  // Stamps a quarter of the brush apart overlap, so a fast stroke leaves a solid line.
  const float spacing = std::max(1.0f, static_cast<float>(std::min(brush.width, brush.height)) * 0.25f);
  const float distance = glm::length(to - from);
  if (!std::isfinite(distance)) return;
  // A 64-pixel brush has a spacing of 16, so a move of 100 pixels takes ceil(6.25) = 7 steps of
  // about 14.3 pixels. A finger that has not moved still gets one step.
  const int steps = std::clamp(static_cast<int>(std::ceil(distance / spacing)), 1, 100000);
  // Starts at 1 because the point at from was painted by the previous step; the last stamp lands
  // on to.
  for (int i = 1; i <= steps; ++i) Stamp(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  if (paintedThisStep_) ++paintSerial_;
}

bool ScratchCard::ScreenToMaskPixel(const Vector2& screen, Vector2& maskPixel) const {
  SpriteRenderer* renderer = SurfaceRenderer();
  if (!renderer) return false;
  Ref<Camera> camera = data_.camera ? data_.camera : Camera::Main();
  auto cam = camera.Lock();
  if (!cam) return false;
  const Transform& surface = renderer->GetTransform();
  // A screen point needs a depth to become a world point. Using the surface's own depth puts the
  // result on the surface when it faces the camera.
  const float depth = cam->WorldToScreenPoint(surface.Position()).z;
  const Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
  const Vector3 local = surface.InverseTransformPoint(world);
  const Sprite& sprite = *renderer->GetSprite();
  // Local units become pixels from the pivot, then the pivot moves the origin: at 100 pixels per
  // unit, local x 0.5 with a pivot at 64 gives 114.
  const Vector2 spritePixel =
      Vector2(local.x, local.y) * sprite.PixelsPerUnit() + sprite.PivotPixels() + scratchOffset_;
  const Rect& rect = sprite.GetRect();
  // Scales to a capped mask: sprite pixel 2500 of 5000 becomes mask pixel 2048 of 4096. The point
  // may lie outside the mask, as Stamp clips. A zero-sized rect yields a non-finite value and so
  // false.
  maskPixel = {spritePixel.x * static_cast<float>(mask_.Width()) / rect.width,
               spritePixel.y * static_cast<float>(mask_.Height()) / rect.height};
  return std::isfinite(maskPixel.x) && std::isfinite(maskPixel.y);
}

void ScratchCard::Update() {
  if (!initialized_) return;
  // A selectable that was set and has since gone means no painting, like one not selected.
  const bool restricted = selectable.RawUnchecked() != nullptr;
  if (restricted && (!selectable || !selectable->IsSelected())) {
    // Forgetting the points keeps a stroke after reselection from being joined to where the finger
    // was before.
    tracks_.clear();
    return;
  }
  // Tracks are rebuilt on every update: a finger skipped below is not carried over, so its next
  // point begins a new stroke with a single stamp.
  nextTracks_.clear();
  for (Finger* finger : Touch::Fingers()) {
    if (!finger->Set() && !finger->Up()) continue;
    if (finger->StartedOverGui()) continue;
    Vector2 pixel;
    if (!ScreenToMaskPixel(finger->ScreenPosition(), pixel)) continue;
    auto track =
        std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.serial == finger->serial; });
    if (track != tracks_.end())
      ScratchLine(track->last, pixel);
    else
      ScratchAt(pixel);
    // A lifted finger paints its final segment but leaves no track.
    if (finger->Set()) nextTracks_.push_back({finger->serial, pixel});
  }
  std::swap(tracks_, nextTracks_);
}

void ScratchCard::OnDisable() { tracks_.clear(); }

}  // namespace Engine
