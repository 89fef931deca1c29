#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/texture.hpp"

namespace Engine {

// A brush shape: one coverage byte per pixel (0 none, 255 full), rows bottom-up.
struct BrushStamp {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;

  // The texture's alpha resampled (nearest) to its size × scale; a disc when texture is null.
  // Sides are kept within 1..kMaxSide.
  static BrushStamp Make(const Texture2D* texture, float scale);
  static constexpr int kDefaultDiameter = 64;
  static constexpr int kMaxSide = 2048;
};

// The scratch card's CPU mask: one byte per pixel, 0 untouched .. 255 fully rubbed, rows
// bottom-up. A pixel counts as rubbed from kRubbed on. Only pixels marked as counted take part
// in the rubbed share (the visible pixels of the surface); the rubbed count is kept up to date by
// every write, so the share costs nothing to read after a stamp.
class ScratchMask {
 public:
  static constexpr std::uint8_t kRubbed = 128;
  static constexpr int kMaxSide = 4096;

  // Pixels a stamp changed, inclusive bounds; empty when nothing changed.
  struct Region {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0 || y1 < y0; }
  };

  // New size (sides kept within 1..kMaxSide), everything untouched and counted.
  void Reset(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::span<const std::uint8_t> Values() const { return values_; }
  std::uint8_t At(int x, int y) const;

  void Fill(std::uint8_t value);
  // Which pixels count (non-zero: counted), one byte per pixel; a list of the wrong size is
  // refused with a log line. Empty: every pixel counts.
  bool SetCounted(std::vector<std::uint8_t> counted);

  // Paints the brush centred at (cx, cy) in mask pixels: erase raises each pixel to the brush
  // coverage, restore lowers it to 255 minus the coverage.
  Region Stamp(const BrushStamp& brush, float cx, float cy, bool erase);

  int CountedPixels() const { return countedTotal_; }
  int RubbedPixels() const { return rubbedCounted_; }
  // Rubbed share of the counted pixels, 0..1 (0 when no pixel counts).
  float RubbedShare() const;

 private:
  void Recount();

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> values_;
  std::vector<std::uint8_t> counted_;  // empty: all count
  int countedTotal_ = 0;
  int rubbedCounted_ = 0;
};

}  // namespace Engine
