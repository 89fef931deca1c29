/*
 * Builds brush stamps and paints them into a byte mask while keeping a count of rubbed pixels, so
 * that reading the share is one division. Reset, Fill and SetCounted replace whole arrays and then
 * call Recount; Stamp adjusts the count pixel by pixel as values cross the threshold. New code
 * that writes values_ or counted_ has to do one or the other, or the share drifts from the mask.
 * counted_ is either empty or exactly as long as values_.
 */
#include "engine/scratch_card/scratch_mask.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace Engine {

BrushStamp BrushStamp::Make(const Texture2D* texture, float scale) {
  BrushStamp stamp;
  // An unusable scale falls back to the base size instead of failing.
  if (!std::isfinite(scale) || scale <= 0.0f) scale = 1.0f;
  const float baseW = texture ? static_cast<float>(texture->Width()) : static_cast<float>(kDefaultDiameter);
  const float baseH = texture ? static_cast<float>(texture->Height()) : static_cast<float>(kDefaultDiameter);
  // A 64-pixel base at scale 0.005 rounds to 0 and is raised to 1, so a stamp has at least one
  // pixel.
  stamp.width = std::clamp(static_cast<int>(std::lround(baseW * scale)), 1, kMaxSide);
  stamp.height = std::clamp(static_cast<int>(std::lround(baseH * scale)), 1, kMaxSide);
  stamp.alpha.assign(static_cast<size_t>(stamp.width) * static_cast<size_t>(stamp.height), 0);
  const float rx = static_cast<float>(stamp.width) * 0.5f, ry = static_cast<float>(stamp.height) * 0.5f;
  for (int y = 0; y < stamp.height; ++y)
    for (int x = 0; x < stamp.width; ++x) {
      std::uint8_t a = 0;
      // Samples at pixel centres: a stamp 4 wide reads u = 0.125, 0.375, 0.625 and 0.875, never
      // the texture's edge.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(stamp.width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(stamp.height);
      if (texture) {
        a = texture->SampleNearest(u, v).a;
      } else {
        const float dx = (static_cast<float>(x) + 0.5f - rx) / rx, dy = (static_cast<float>(y) + 0.5f - ry) / ry;
        a = dx * dx + dy * dy <= 1.0f ? 255 : 0;
      }
      stamp.alpha[static_cast<size_t>(y) * static_cast<size_t>(stamp.width) + static_cast<size_t>(x)] = a;
    }
  return stamp;
}

void ScratchMask::Reset(int width, int height) {
  width_ = std::clamp(width, 1, kMaxSide);
  height_ = std::clamp(height, 1, kMaxSide);
  values_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  // The old list was sized for the previous mask, and Recount would index it with the new size.
  counted_.clear();
  Recount();
}

std::uint8_t ScratchMask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return values_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void ScratchMask::Fill(std::uint8_t value) {
  std::fill(values_.begin(), values_.end(), value);
  Recount();
}

bool ScratchMask::SetCounted(std::vector<std::uint8_t> counted) {
  // Checked before anything is assigned, so a refused list leaves the previous one and its counts
  // in force.
  if (!counted.empty() && counted.size() != values_.size()) {
    Log::Error("ScratchMask: the counted-pixel list does not match the mask size");
    return false;
  }
  counted_ = std::move(counted);
  Recount();
  return true;
}

void ScratchMask::Recount() {
  countedTotal_ = 0;
  rubbedCounted_ = 0;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (!counted_.empty() && counted_[i] == 0) continue;
    ++countedTotal_;
    if (values_[i] >= kRubbed) ++rubbedCounted_;
  }
}

ScratchMask::Region ScratchMask::Stamp(const BrushStamp& brush, float cx, float cy, bool erase) {
  // Starts inverted, so the first changed pixel sets all four bounds through min and max, and an
  // untouched region reads as Empty.
  Region changed{width_, height_, -1, -1};
  if (brush.alpha.empty() || !std::isfinite(cx) || !std::isfinite(cy)) return changed;
  // Far outside the mask (a finger way off the card): nothing to do, and no overflow below.
  if (std::abs(cx) > 1e6f || std::abs(cy) > 1e6f) return changed;
  // Floor keeps the brush aligned across zero, where a cast alone would round towards it. A
  // 64-wide brush at cx = 10 starts at -22, so column 0 of the mask reads brush column 22.
  const int left = static_cast<int>(std::floor(cx - static_cast<float>(brush.width) * 0.5f));
  const int bottom = static_cast<int>(std::floor(cy - static_cast<float>(brush.height) * 0.5f));
  const int x0 = std::max(0, left), y0 = std::max(0, bottom);
  const int x1 = std::min(width_, left + brush.width), y1 = std::min(height_, bottom + brush.height);
  const bool allCount = counted_.empty();
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* src = &brush.alpha[static_cast<size_t>(y - bottom) * static_cast<size_t>(brush.width)];
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
    bool rowChanged = false;
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t a = src[x - left];
      if (a == 0) continue;
      const size_t i = row + static_cast<size_t>(x);
      const std::uint8_t before = values_[i];
      // Max and min make overlapping stamps settle instead of adding up. With coverage 200, erase
      // takes 0 to 200 and a second stamp leaves it there; restore takes 255 to 55.
      const std::uint8_t after = erase ? std::max(before, a) : std::min(before, static_cast<std::uint8_t>(255 - a));
      if (after == before) continue;
      values_[i] = after;
      // Only crossing kRubbed changes the count: 100 to 200 adds one, 200 to 255 adds nothing, and
      // 200 to 55 takes one away.
      if ((before >= kRubbed) != (after >= kRubbed) && (allCount || counted_[i] != 0))
        rubbedCounted_ += after >= kRubbed ? 1 : -1;
      changed.x0 = std::min(changed.x0, x);
      changed.x1 = std::max(changed.x1, x);
      rowChanged = true;
    }
    if (rowChanged) {
      changed.y0 = std::min(changed.y0, y);
      changed.y1 = std::max(changed.y1, y);
    }
  }
  return changed;
}

float ScratchMask::RubbedShare() const {
  if (countedTotal_ <= 0) return 0.0f;
  return static_cast<float>(rubbedCounted_) / static_cast<float>(countedTotal_);
}

}  // namespace Engine
