/*
 * Keeps images in CPU memory as one Color32 per pixel, whatever the declared format, and moves
 * them in and out as colours, encoded files or single samples. Pixel (x, y) lives at y * width + x
 * with the bottom row first, so decoding and encoding, which deal in top-down rows, both flip the
 * image. The pixel vector has to hold width * height elements; Reinitialize and LoadImage change
 * the size and update all three members together. RenderTexture is a description that gains a
 * Texture2D behind it on demand.
 */
#include "engine/render/texture.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.hpp"

namespace Engine {

namespace {

// Brings a texel index that may lie outside the image back into 0..size-1. A size of 0 or less
// gives 0, which also keeps the remainders below from dividing by zero.
int WrapCoordinate(int i, int size, TextureWrapMode mode) {
  if (size <= 0) return 0;
  switch (mode) {
    case TextureWrapMode::Repeat: {
      // C++ remainders take the sign of the dividend: -1 % 4 is -1 and needs size added to reach
      // 3.
      int m = i % size;
      return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
      // One period is the image followed by its reflection: with size 4, index 4 gives 3, 5 gives
      // 2, and -1 becomes 7 and then 0.
      int period = size * 2;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce:
      // Reflects once about the lower edge (-1 gives 0, -2 gives 1); further out on either side
      // the last texel repeats.
      if (i < 0) i = -1 - i;
      return std::min(i, size - 1);
    case TextureWrapMode::Clamp:
      break;
  }
  return std::clamp(i, 0, size - 1);
}

// Write callback for stb: context is the output vector, and appending lets the data arrive in
// several pieces.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  auto texture = std::make_shared<Texture2D>();
  texture->format_ = format;
  texture->mipChain_ = mipChain;
  texture->Reinitialize(width, height);
  return texture;
}

void Texture2D::Reinitialize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not valid; using at least 1x1");
    width = std::max(width, 1);
    height = std::max(height, 1);
  }
  width_ = width;
  height_ = height;
  // assign rather than resize, so that old pixels are overwritten instead of surviving at shifted
  // positions.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  // A texture made without Create has no pixels, and std::clamp with an upper bound of -1 would be
  // undefined.
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
}

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (const Color32& p : pixels_) out.push_back(p.ToColor());
  return out;
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
  if (!readable_) {
    Log::Error("Texture2D.GetPixels: the texture is not readable");
    return {};
  }
  // Subtracting avoids overflow in x + blockWidth: with width 8, x 6 allows at most 2 columns. An
  // x beyond the width makes the difference negative, so even an empty block is refused there.
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width_ - x || blockHeight > height_ - y) {
    Log::Error("Texture2D.GetPixels: the block leaves the texture");
    return {};
  }
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight));
  for (int row = y; row < y + blockHeight; ++row)
    for (int col = x; col < x + blockWidth; ++col) out.push_back(GetPixel32(col, row).ToColor());
  return out;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
  if (colors.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels: expected " + std::to_string(pixels_.size()) + " colours, got " +
               std::to_string(colors.size()));
    return false;
  }
  for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
  return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels32: expected " + std::to_string(pixels_.size()) + " colours, got " +
               std::to_string(colors.size()));
    return false;
  }
  std::copy(colors.begin(), colors.end(), pixels_.begin());
  return true;
}

void Texture2D::Fill(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  ++applyCount_;
  if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  // stb takes the length as an int, so a longer buffer has to be refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    Log::Error("Texture2D.LoadImage: no image data");
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds; the row copies below rely on
  // it.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    Log::Error(std::string("Texture2D.LoadImage: could not decode image (") + (reason ? reason : "unknown") + ")");
    return false;
  }
  // Members change only after a successful decode, which is what keeps the old image when decoding
  // fails.
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Image files store the top row first; textures keep the bottom row first.
  for (int row = 0; row < h; ++row) {
    // With a height of 3, row 0 is copied from file row 2.
    const stbi_uc* src = data + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w) * 4;
    std::memcpy(&pixels_[static_cast<size_t>(row) * static_cast<size_t>(w)], src, static_cast<size_t>(w) * 4);
  }
  stbi_image_free(data);
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  // Rows are copied as raw bytes, four to a pixel, so Color32 may have no padding.
  static_assert(sizeof(Color32) == 4);
  std::vector<std::uint8_t> flipped(pixels_.size() * 4);
  for (int row = 0; row < height_; ++row) {
    std::memcpy(&flipped[static_cast<size_t>(height_ - 1 - row) * static_cast<size_t>(width_) * 4],
                &pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_)], static_cast<size_t>(width_) * 4);
  }
  std::vector<std::uint8_t> out;
  if (!stbi_write_png_to_func(&AppendBytes, &out, width_, height_, 4, flipped.data(), width_ * 4) || out.empty()) {
    Log::Error("Texture2D.EncodeToPNG: encoding failed");
    return {};
  }
  return out;
}

Color32 Texture2D::SampleNearest(float u, float v) const {
  // NaN and infinity have no int value, so they are turned away before the casts.
  if (pixels_.empty() || !std::isfinite(u) || !std::isfinite(v)) return {};
  // floor, not truncation: with width 8, u = -0.1 gives -1, which Repeat wraps to 7, where
  // truncation would give 0. u = 1 gives 8, which Repeat wraps to 0 and Clamp holds at 7.
  int x = static_cast<int>(std::floor(u * static_cast<float>(width_)));
  int y = static_cast<int>(std::floor(v * static_cast<float>(height_)));
  x = WrapCoordinate(x, width_, wrapMode_);
  y = WrapCoordinate(y, height_, wrapMode_);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// RenderTexture

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depth, RenderTextureFormat format) {
  auto rt = std::make_shared<RenderTexture>();
  rt->width_ = std::max(width, 1);
  rt->height_ = std::max(height, 1);
  if (width < 1 || height < 1) Log::Warning("RenderTexture: size raised to at least 1x1");
  rt->depth_ = depth;
  rt->format_ = format;
  return rt;
}

bool RenderTexture::CreateBuffer() {
  // An existing buffer is kept with its contents; after Release a new one starts out transparent
  // black.
  if (!buffer_) buffer_ = Texture2D::Create(width_, height_);
  return true;
}

void RenderTexture::Release() { buffer_.reset(); }

// The render texture is the buffer's sole owner, so the returned reference must not be used after
// Release.
Texture2D& RenderTexture::ColorBuffer() {
  CreateBuffer();
  return *buffer_;
}

}  // namespace Engine
