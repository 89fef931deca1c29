/*
 * Reports how much of a scratch card has been rubbed off. LateUpdate compares the card's paint
 * serial with the last one seen and, when it has moved, UpdateProgress refreshes which pixels
 * count, reads the share from the mask and raises OnProgress. ResetProgress and MarkFilled report
 * a fixed 0 or 1 without touching the mask.
 */
#include "engine/scratch_card/erase_progress.hpp"

#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"

namespace Engine {

ScratchCard* EraseProgress::Card() const {
  // An assigned card that yields null is not replaced by the component on this object; the
  // fallback is for an unassigned field.
  if (card.RawUnchecked()) return card.TryGet();
  return GetComponent<ScratchCard>().TryGet();
}

void EraseProgress::RefreshCounting(ScratchCard& target) {
  std::shared_ptr<Texture> source =
      sampleSourceTexture_ && progressMaterial_ ? progressMaterial_->GetTexture("_SourceTex") : nullptr;
  const auto* texture = dynamic_cast<const Texture2D*>(source.get());
  const int applies = texture ? texture->ApplyCount() : -1;
  // The counted pixels are rebuilt only when one of these inputs changes. The apply count is among
  // them because a texture's pixels can change while the pointer stays the same.
  if (countingMade_ && countedMask_ == target.MaskSerial() && countedSampled_ == sampleSourceTexture_ &&
      countedSource_ == source && countedSourceApplies_ == applies)
    return;
  countingMade_ = true;
  countedMask_ = target.MaskSerial();
  countedSampled_ = sampleSourceTexture_;
  countedSource_ = source;
  countedSourceApplies_ = applies;
  const ScratchMask& mask = target.Mask();
  if (!texture) {
    target.SetCountedPixels({});
    return;
  }
  // The source is normally the surface sprite's own texture: then the mask lies over the sprite's
  // rect; any other texture is stretched over the whole mask.
  Rect area(0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
  if (SpriteRenderer* surface = target.SurfaceRenderer();
      surface && surface->GetSprite()->GetTexture().get() == texture)
    area = surface->GetSprite()->GetRect();
  const int w = mask.Width(), h = mask.Height();
  std::vector<std::uint8_t> counted(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres: with area.x 10, width 100 and w 50, x = 0 reads column 11 and x
      // = 49 reads 109, still inside the area.
      const int sx = static_cast<int>(area.x + (static_cast<float>(x) + 0.5f) * area.width / static_cast<float>(w));
      const int sy = static_cast<int>(area.y + (static_cast<float>(y) + 0.5f) * area.height / static_cast<float>(h));
      counted[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          texture->GetPixel32(sx, sy).a > 0 ? 1 : 0;
    }
  target.SetCountedPixels(std::move(counted));
}

void EraseProgress::UpdateProgress() {
  ScratchCard* target = Card();
  if (!target || !target->IsInitialized()) return;
  RefreshCounting(*target);
  // Stored before the raise, so paint added by a handler differs from it and is reported by a
  // later LateUpdate.
  seenPaint_ = target->PaintSerial();
  Report(target->Mask().RubbedShare());
}

void EraseProgress::ResetProgress() { Report(0.0f); }
void EraseProgress::MarkFilled() { Report(1.0f); }

void EraseProgress::Report(float progress) {
  progress_ = progress;
  // Handlers may destroy this component or the card; both stay valid until the raise returns.
  const auto self = SharedFromThis();
  OnProgress.Raise(progress);
}

void EraseProgress::LateUpdate() {
  ScratchCard* target = Card();
  if (!target || target->PaintSerial() == seenPaint_) return;
  UpdateProgress();
}

}  // namespace Engine
