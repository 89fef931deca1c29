#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

class Text;

// One rasterised glyph: an 8-bit coverage bitmap, top row first, placed relative to the pen on
// the baseline (left: pixels right of the pen; top: pixels above the baseline).
struct Glyph {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  float advance = 0.0f;
  std::vector<std::uint8_t> coverage;
};

// A TrueType face read from a file (through stb_truetype), with a glyph cache: each glyph is
// rasterised once per pixel size and kept until the face goes.
class FontFace {
 public:
  // Null, with the reason in `error`, when the file is missing, too large or not a font.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  struct LineMetrics {
    float ascent = 0.0f;   // above the baseline
    float descent = 0.0f;  // below the baseline (positive)
    float lineGap = 0.0f;
  };
  LineMetrics Metrics(int pixelSize) const;
  // The cached glyph (rasterised on first use). Sizes are clamped to [1, kMaxPixelSize].
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  float Kerning(char32_t left, char32_t right, int pixelSize) const;

  const std::filesystem::path& File() const { return file_; }
  // Glyph bitmaps made so far (cache misses).
  std::size_t RasterizedCount() const { return rasterized_; }
  std::size_t CachedCount() const { return cache_.size(); }

  static constexpr int kMaxPixelSize = 512;
  // A cache past this many glyphs starts afresh, so text at ever new sizes cannot grow it forever.
  static constexpr std::size_t kMaxCachedGlyphs = 8192;

 private:
  FontFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
  std::unordered_map<std::uint64_t, Glyph> cache_;
  std::size_t rasterized_ = 0;
};

// The fonts text is drawn with: found at run time on a search list (a setting, or the default
// list of the free fonts Debian and other distributions install), loaded once per engine. A
// missing font gives one log line and text is skipped.
class Fonts final : public IEngineModule {
 public:
  static Fonts& Instance() { return Player::Module<Fonts>(); }

  // Process-wide: font files tried in order; empty restores the default list. A bold face is the
  // sibling file named with "-Bold" before the extension, when it exists.
  static void SetSearchPaths(std::vector<std::filesystem::path> files);
  static std::vector<std::filesystem::path> SearchPaths();
  static std::vector<std::filesystem::path> DefaultSearchPaths();

  // Null when no font on the list could be loaded (logged once per engine).
  static FontFace* Regular();
  // The bold face, or the regular one without it.
  static FontFace* Bold();

 private:
  void LoadOnce();
  bool tried_ = false;
  std::unique_ptr<FontFace> regular_;
  std::unique_ptr<FontFace> bold_;
};

// Draws a text component into a texture whose rows count from the bottom: its rectangle (local
// units) is mapped to pixels by localToPixel; lines are wrapped, aligned and truncated as the
// component asks, and coverage is blended in its colour times `alpha`. Rich-text tags are
// stripped, not styled. Draws nothing without a font.
void DrawText(Texture2D& target, const Text& text, const Matrix4x4& localToPixel, const Rect& localRect, float alpha);

}  // namespace Engine
