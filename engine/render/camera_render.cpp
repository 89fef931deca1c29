#include <cmath>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/software_renderer.hpp"

namespace Engine {

bool SoftwareRenderer::RenderCamera(const Camera& camera, const Options& options) {
  // Held: the camera's image effects run user code that may change or drop the camera's target.
  const std::shared_ptr<RenderTexture> target = camera.TargetRenderTexture();
  if (!target) {
    Log::Error("SoftwareRenderer.RenderCamera: the camera has no target texture");
    return false;
  }
  Texture2D& pixels = target->ColorBuffer();
  if (camera.ClearFlags() == CameraClearFlags::Skybox || camera.ClearFlags() == CameraClearFlags::SolidColor)
    pixels.Fill(Color32(Color::FromVector4(camera.BackgroundColor())));
  // The world rectangle the viewport covers on the plane z = 0 (the 2D scene's plane).
  const float depth = std::abs(camera.GetTransform().Position().z);
  const Vector3 lo = camera.ViewportToWorldPoint({0.0f, 0.0f, depth});
  const Vector3 hi = camera.ViewportToWorldPoint({1.0f, 1.0f, depth});
  const Rect world(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
  if (!(world.width > 0.0f) || !(world.height > 0.0f) || !std::isfinite(world.width) || !std::isfinite(world.height)) {
    Log::Error("SoftwareRenderer.RenderCamera: the camera's view is empty");
    return false;
  }
  Options own = options;
  own.drawUI = false;  // screen-space canvases belong to the screen, not to a camera's texture
  RenderInto(pixels, world, own);
  if (auto processed = RunImageEffects(camera.GetSceneObject(), pixels))
    target->ColorBuffer().SetPixels32(processed->ColorBuffer().GetPixels32());
  return true;
}

}  // namespace Engine
