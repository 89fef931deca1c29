#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class TextureFormat { RGBA32, RGB24, Alpha8, ARGB32 };

// Base of image assets: size and sampling settings.
class Texture : public Asset {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  FilterMode GetFilterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
  TextureWrapMode WrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

 protected:
  int width_ = 0;
  int height_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

// A CPU-side RGBA8 image. Rows are stored bottom-up: pixel (0, 0) is the lower-left corner, as
// texture coordinates count. Changes are visible at once; Apply only records that an upload was
// asked for, because no backend keeps a GPU copy.
class Texture2D : public Texture {
 public:
  // Sizes below 1 are raised to 1 (with a log line) so every texture has at least one pixel.
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = true);
  bool HasMipChain() const { return mipChain_; }

  TextureFormat Format() const { return format_; }
  bool IsReadable() const { return readable_; }

  // Coordinates outside the image are clamped to the edge.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Writes outside the image are ignored.
  void SetPixel(int x, int y, const Color& color);
  void SetPixel32(int x, int y, Color32 color);
  std::vector<Color> GetPixels() const;
  // A block, rows bottom-up. Empty, with a log line, when the block leaves the image or the
  // texture was made no longer readable (its pixels then live only on the GPU).
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // The pixels in place, rows bottom-up, for renderers that fill whole rows.
  std::span<Color32> MutablePixels32() { return pixels_; }
  // A block of the wrong length is refused with a log line and the texture is left as it was.
  bool SetPixels(std::span<const Color> colors);
  bool SetPixels32(std::span<const Color32> colors);
  void Fill(Color32 color);
  // Changes the size; the contents become transparent black.
  void Reinitialize(int width, int height);

  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int ApplyCount() const { return applyCount_; }

  // Decodes PNG/JPEG/... bytes into this texture (resized to the image). Bad data: log line, false,
  // texture unchanged.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // PNG bytes of the current pixels; empty (with a log line) when encoding fails.
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Nearest texel at normalized coordinates (0..1, lower-left origin), honouring the wrap mode.
  Color32 SampleNearest(float u, float v) const;

 private:
  TextureFormat format_ = TextureFormat::RGBA32;
  bool readable_ = true;
  bool mipChain_ = true;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

enum class RenderTextureFormat { ARGB32, Default, ARGBHalf, Depth, RGB565, R8 };

// A render target: its description, and a CPU texture behind it so the software renderer can draw
// into it and readers can take its pixels.
class RenderTexture : public Texture {
 public:
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 24,
                                               RenderTextureFormat format = RenderTextureFormat::ARGB32);

  int Depth() const { return depth_; }
  RenderTextureFormat Format() const { return format_; }
  // Allocates the colour buffer; true when it exists afterwards.
  bool CreateBuffer();
  void Release();
  bool IsCreated() const { return static_cast<bool>(buffer_); }
  // The colour buffer (created on first use).
  Texture2D& ColorBuffer();

 private:
  int depth_ = 24;
  RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
  std::shared_ptr<Texture2D> buffer_;
};

}  // namespace Engine
