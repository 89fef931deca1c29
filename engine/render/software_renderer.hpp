#pragma once
#include <memory>
#include <string>

#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

class Camera;
class SceneObject;

// Draws a frame on the CPU for headless screenshots: sprite renderers as textured quads (any
// rotation and scale, nearest sampling, alpha blending) sorted by sorting layer, sorting order,
// then depth (farther z first), and then the graphics of screen-space canvases on top in their
// drawing order. Needs no camera: the caller names the world rectangle that fills the image; the
// screen image (Render, RenderToPng) then goes through the image effects of the main camera.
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
  // Renders into `frame` at its own size, as Render does into a new texture (cleared to the
  // background, drawn, then the main camera's image effects): a host that keeps its frame texture
  // renders every frame without allocating.
  static void RenderFrame(Texture2D& frame, const Rect& worldRect, const Options& options);
  // Draws over what `texture` holds (no clearing).
  static void RenderInto(Texture2D& texture, const Rect& worldRect, const Options& options);
  // Renders what the camera sees (its view at the world plane z = 0) into its target render
  // texture, clearing first unless the camera's clear flags are Depth or Nothing, so a camera that
  // keeps its target accumulates frames. False, with a log line, without a target texture.
  static bool RenderCamera(const Camera& camera, const Options& options);
  static bool RenderCamera(const Camera& camera) { return RenderCamera(camera, Options{}); }
  // Renders at the screen size (Application) and writes a PNG with the engine's atomic write
  // (temporary file flushed, renamed over the old one, folder flushed), so a reader or a crash
  // never sees half an image. False, with a log line, when encoding or writing fails.
  static bool RenderToPng(const Rect& worldRect, const std::string& path, const Options& options);
  static bool RenderToPng(const Rect& worldRect, const std::string& path) {
    return RenderToPng(worldRect, path, Options{});
  }
  // The post-processing stage: runs the enabled `ImageEffect` components of `cameraObject` in
  // component order on a copy of `frame` (each destination the next one's source; the first
  // destination is clear) and returns the last destination, kept alive for the caller. The two textures of
  // the chain are reused by the next call while the frame keeps its size: read the result before
  // rendering again. Null, with nothing made or copied, when the object
  // has no enabled effect. An effect that throws is logged and the chain goes on with its source.
  static std::shared_ptr<RenderTexture> RunImageEffects(const SceneObject& cameraObject, const Texture2D& frame);
};

}  // namespace Engine
