#pragma once
#include <memory>
#include <string>

#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// Draws a frame on the CPU for headless screenshots: sprite renderers as textured quads (any
// rotation and scale, nearest sampling, alpha blending) sorted by sorting layer, sorting order,
// then depth (farther z first), and then the graphics of screen-space canvases on top in their
// drawing order. Needs no camera: the caller names the world rectangle that fills the image.
class SoftwareRenderer {
 public:
  struct Options {
    Color background = Color::black;
    bool drawSprites = true;
    bool drawUI = true;
  };

  // Renders into a new texture of the given size (at least 1x1).
  static std::shared_ptr<Texture2D> Render(const Rect& worldRect, int width, int height, const Options& options);
  static std::shared_ptr<Texture2D> Render(const Rect& worldRect, int width, int height) {
    return Render(worldRect, width, height, Options{});
  }
  // Renders at the screen size (Application) and writes a PNG with the engine's atomic write
  // (temporary file flushed, renamed over the old one, folder flushed), so a reader or a crash
  // never sees half an image. False, with a log line, when encoding or writing fails.
  static bool RenderToPng(const Rect& worldRect, const std::string& path, const Options& options);
  static bool RenderToPng(const Rect& worldRect, const std::string& path) {
    return RenderToPng(worldRect, path, Options{});
  }
};

}  // namespace Engine
