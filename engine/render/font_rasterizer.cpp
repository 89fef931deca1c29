/*
 * Loads TrueType fonts through stb_truetype, caches their glyph bitmaps and blends laid-out text
 * into a texture. DrawText picks a face from Fonts, which reads the font files on first request,
 * then decodes the UTF-8 text, splits it into lines and walks each line's glyphs down to single
 * pixels. Measuring and drawing take advances and kerning from the same face at the same pixel
 * size, so a line's measured width matches where its glyphs land. The search list is shared by the
 * process under a mutex; the faces belong to the Fonts instance.
 */
#include "engine/render/font_rasterizer.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/render/quad_blit.hpp"
#include "engine/ui/graphic.hpp"

namespace Engine {

struct FontFace::Impl {
  // stb_truetype keeps a pointer into these bytes, so they must live as long as info and must not
  // be resized after stbtt_InitFont. Moving the owning unique_ptr leaves the buffer where it is.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

namespace {

// A system font file is a few megabytes at most; anything far larger is not one we should read.
constexpr std::uintmax_t kMaxFontBytes = 64u * 1024u * 1024u;

int ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, FontFace::kMaxPixelSize); }

}  // namespace

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return nullptr;
  }
  if (size == 0 || size > kMaxFontBytes) {
    error = file.string() + " is not a font file of a sensible size (" + std::to_string(size) + " bytes)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->bytes.resize(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(impl->bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + file.string();
    return nullptr;
  }
  // Index 0 picks the first face of a font collection, or the only face of a plain font file; a
  // negative offset means the data was not recognised.
  const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  face->impl_ = std::move(impl);
  face->file_ = file;
  return face;
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
FontFace::~FontFace() = default;

FontFace::LineMetrics FontFace::Metrics(int pixelSize) const {
  const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(ClampSize(pixelSize)));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  // Font files give the descent as a negative number below the baseline; the sign is flipped so
  // callers can add ascent and descent. With this scale their sum equals the clamped pixel size.
  return {static_cast<float>(ascent) * scale, static_cast<float>(-descent) * scale, static_cast<float>(gap) * scale};
}

// The returned reference points into the cache and survives later insertions, but a miss that
// finds the cache full clears it, so use the glyph before asking for another.
const Glyph& FontFace::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = ClampSize(pixelSize);
  // Size goes in the high half and code point in the low half, so two pairs cannot collide: size
  // 16 with 'A' (0x41) gives 0x1000000041.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();

  const stbtt_fontinfo& info = impl_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
  const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  Glyph glyph;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  glyph.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  if (x1 > x0 && y1 > y0) {
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.left = x0;
    glyph.top = -y0;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    stbtt_MakeGlyphBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale, index);
  }
  ++rasterized_;
  return cache_.emplace(key, std::move(glyph)).first->second;
}

float FontFace::Kerning(char32_t left, char32_t right, int pixelSize) const {
  const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(ClampSize(pixelSize)));
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         scale;
}

// Fonts

namespace {

std::mutex searchMutex;
std::vector<std::filesystem::path> searchPaths;

std::filesystem::path BoldSibling(const std::filesystem::path& regular) {
  return regular.parent_path() / (regular.stem().string() + "-Bold" + regular.extension().string());
}

}  // namespace

void Fonts::SetSearchPaths(std::vector<std::filesystem::path> files) {
  std::lock_guard lock(searchMutex);
  searchPaths = std::move(files);
}

std::vector<std::filesystem::path> Fonts::SearchPaths() {
  std::lock_guard lock(searchMutex);
  return searchPaths.empty() ? DefaultSearchPaths() : searchPaths;
}

std::vector<std::filesystem::path> Fonts::DefaultSearchPaths() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans.ttf",
          "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
}

void Fonts::LoadOnce() {
  if (tried_) return;
  // Set before trying, so a failed search is not repeated for every text drawn; a search list
  // changed later has no effect on this instance.
  tried_ = true;
  std::string reasons;
  for (const auto& file : SearchPaths()) {
    std::string error;
    regular_ = FontFace::Load(file, error);
    if (regular_) break;
    reasons += (reasons.empty() ? "" : "; ") + error;
  }
  if (!regular_) {
    Log::Warning("Fonts: no font could be loaded, text is not drawn (install fonts-dejavu-core or set a font file): " +
                 reasons);
    return;
  }
  std::error_code ec;
  // Looks beside the regular face, so DejaVuSans.ttf leads to DejaVuSans-Bold.ttf. If the bold
  // file fails to load, its error is dropped and Bold() falls back to the regular face.
  if (const auto bold = BoldSibling(regular_->File()); std::filesystem::exists(bold, ec)) {
    std::string error;
    bold_ = FontFace::Load(bold, error);
  }
}

FontFace* Fonts::Regular() {
  Fonts& self = Instance();
  self.LoadOnce();
  return self.regular_.get();
}

FontFace* Fonts::Bold() {
  Fonts& self = Instance();
  self.LoadOnce();
  return self.bold_ ? self.bold_.get() : self.regular_.get();
}

// Drawing

namespace {

// UTF-8 to code points; a malformed sequence becomes U+FFFD and decoding goes on after it.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Surrogates and values past U+10FFFF are not characters. Only one byte is skipped, so the
    // encoded surrogate ED A0 80 yields three replacement characters.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

struct Line {
  std::size_t begin, end;  // code point range
  float width;
};

float Advance(FontFace& face, const std::vector<char32_t>& cps, std::size_t begin, std::size_t end, int size) {
  float w = 0.0f;
  for (std::size_t i = begin; i < end; ++i) {
    w += face.GetGlyph(cps[i], size).advance;
    // Kerning is added between neighbours inside the range only, the same sum DrawText's pen
    // makes, so centred and right-aligned lines start in the right place.
    if (i + 1 < end) w += face.Kerning(cps[i], cps[i + 1], size);
  }
  return w;
}

// Breaks at newlines and, when wrapping, before the word that would pass maxWidth (a word longer
// than the line is broken between characters).
void LayOut(FontFace& face, const std::vector<char32_t>& cps, int size, bool wrap, float maxWidth,
            std::vector<Line>& lines) {
  lines.clear();
  std::size_t start = 0;
  // Runs one past the end so the last paragraph is flushed too; empty text gives one empty line,
  // and a trailing newline adds one.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != U'\n') continue;
    std::size_t lineBegin = start;
    while (wrap && lineBegin < i) {
      float w = 0.0f;
      std::size_t fit = lineBegin, lastSpace = std::string::npos;
      while (fit < i) {
        const float a = face.GetGlyph(cps[fit], size).advance;
        // The first character is taken even if it is too wide, so each pass moves forward and the
        // loop ends even with a zero-width box.
        if (w + a > maxWidth && fit > lineBegin) break;
        if (cps[fit] == U' ') lastSpace = fit;
        w += a;
        ++fit;
      }
      if (fit >= i) break;
      // With 10-pixel characters and a width of 50, "aa bbb" stops at fit = 5 with lastSpace = 2,
      // so this line is "aa" and the next starts at "bbb" once the space is skipped.
      std::size_t cut = lastSpace != std::string::npos && lastSpace > lineBegin ? lastSpace : fit;
      lines.push_back({lineBegin, cut, Advance(face, cps, lineBegin, cut, size)});
      lineBegin = cut;
      while (lineBegin < i && cps[lineBegin] == U' ') ++lineBegin;
    }
    lines.push_back({lineBegin, i, Advance(face, cps, lineBegin, i, size)});
    start = i + 1;
  }
}

}  // namespace

void DrawText(Texture2D& target, const Text& text, const Matrix4x4& localToPixel, const Rect& localRect, float alpha) {
  if (text.text.empty() || alpha <= 0.0f || text.fontSize <= 0) return;
  const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  FontFace* face = bold ? Fonts::Bold() : Fonts::Regular();
  if (!face) return;

  // The rectangle in pixels (axis-aligned: UI text is laid out unrotated).
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // The two low bits of i choose the corner's x and y side; min and max keep the rectangle ordered
  // even if the matrix flips an axis.
  for (int i = 0; i < 4; ++i) {
    Vector4 corner((i & 1) ? localRect.x + localRect.width : localRect.x,
                   (i & 2) ? localRect.y + localRect.height : localRect.y, 0.0f, 1.0f);
    Vector2 p(localToPixel * corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
  // The length of the matrix's second column is the vertical scale without translation: a scale of
  // 2 turns font size 14 into 28 pixels.
  const float unitToPixel = glm::length(Vector3(localToPixel[1]));
  const float wanted = static_cast<float>(text.fontSize) * unitToPixel;
  if (!std::isfinite(wanted) || wanted < 1.0f) return;
  const int size = static_cast<int>(std::lround(std::min(wanted, static_cast<float>(FontFace::kMaxPixelSize))));

  static thread_local std::vector<char32_t> cps;
  static thread_local std::vector<Line> lines;
  DecodeUtf8(text.GetParsedText(), cps);
  const float boxWidth = hi.x - lo.x, boxHeight = hi.y - lo.y;
  LayOut(*face, cps, size, text.horizontalOverflow == HorizontalWrapMode::Wrap, boxWidth, lines);

  const FontFace::LineMetrics m = face->Metrics(size);
  const float lineHeight = (m.ascent + m.descent + m.lineGap) * std::max(text.lineSpacing, 0.0f);
  std::size_t shown = lines.size();
  if (text.verticalOverflow == VerticalWrapMode::Truncate) {
    // Only whole lines that fit; the first line always shows when any height is there.
    const float room = boxHeight - (m.ascent + m.descent);
    shown = room < 0.0f ? (boxHeight > 0.0f ? 1 : 0)
                        : 1 + (lineHeight > 0.0f ? static_cast<std::size_t>(room / lineHeight) : lines.size());
    shown = std::min(shown, lines.size());
  }
  // Must come before shown - 1, which would wrap around in an unsigned type.
  if (shown == 0) return;
  const float blockHeight = m.ascent + m.descent + lineHeight * static_cast<float>(shown - 1);

  const int anchor = static_cast<int>(text.alignment);
  // Anchors run row by row, three to a row: 5 gives column 2 and row 1, the right side at middle
  // height.
  const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Rows count upwards, so top is the block's highest edge: in a box from 0 to 100 with a block 36
  // high, the middle row gives 68 and the block ends at 32.
  float top = row == 0 ? hi.y : row == 1 ? (lo.y + hi.y + blockHeight) * 0.5f : lo.y + blockHeight;

  const Color tint = text.color * text.RendererColor();
  const float tintAlpha = std::clamp(tint.a * alpha, 0.0f, 1.0f);
  if (tintAlpha <= 0.0f) return;
  const int width = target.Width(), height = target.Height();

  for (std::size_t li = 0; li < shown; ++li) {
    const Line& line = lines[li];
    float pen = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x - line.width) * 0.5f : hi.x - line.width;
    const int baseline = static_cast<int>(std::lround(top - m.ascent - lineHeight * static_cast<float>(li)));
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = face->GetGlyph(cps[i], size);
      // The pen stays fractional and is rounded per glyph, so rounding errors do not add up along
      // the line.
      const int gx = static_cast<int>(std::lround(pen)) + g.left;
      for (int r = 0; r < g.height; ++r) {
        // Bitmap rows run downwards while texture rows run upwards: with top 12 and height 15, r =
        // 0 lands at baseline + 11 and r = 14 at baseline - 3.
        const int y = baseline + g.top - r - 1;
        if (y < 0 || y >= height) continue;
        for (int c = 0; c < g.width; ++c) {
          const int x = gx + c;
          if (x < 0 || x >= width) continue;
          const std::uint8_t cover = g.coverage[static_cast<std::size_t>(r * g.width + c)];
          if (cover == 0) continue;
          BlendPixel(target, x, y, Color(tint.r, tint.g, tint.b, tintAlpha * static_cast<float>(cover) / 255.0f));
        }
      }
      pen += g.advance;
      if (i + 1 < line.end) pen += face->Kerning(cps[i], cps[i + 1], size);
    }
  }
}

}  // namespace Engine
