#include "engine/render/image_effect.hpp"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component_cast.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/software_renderer.hpp"

namespace Engine {

namespace {

ImageEffect* EnabledEffect(Component& component) {
  if (component.IsDestroyed() || !component.IsActiveAndEnabled()) return nullptr;
  return ComponentCast<ImageEffect>(&component);
}

}  // namespace

std::shared_ptr<RenderTexture> SoftwareRenderer::RunImageEffects(const SceneObject& cameraObject,
                                                                 const Texture2D& frame) {
  // The common case (no effect) walks the list only: no copy, no allocation.
  bool any = false;
  for (const auto& component : cameraObject.Components())
    if (component && EnabledEffect(*component)) {
      any = true;
      break;
    }
  if (!any) return nullptr;
  // Effects run user code that may add, remove or destroy components: run a held snapshot, and ask
  // each one again whether it is still enabled when its turn comes.
  const std::vector<std::shared_ptr<Component>> chain = cameraObject.Components();
  auto source = RenderTexture::Create(frame.Width(), frame.Height());
  source->ColorBuffer().SetPixels32(frame.GetPixels32());
  auto destination = RenderTexture::Create(frame.Width(), frame.Height());
  for (const auto& component : chain) {
    ImageEffect* effect = component ? EnabledEffect(*component) : nullptr;
    if (!effect) continue;
    try {
      effect->OnRenderImage(*source, *destination);
      std::swap(source, destination);
    } catch (...) {
      Log::Error("SoftwareRenderer: an image effect on '" + Log::Escape(cameraObject.Name()) +
                 "' failed, the frame goes on without it: " + Log::Escape(Log::Describe(std::current_exception())));
    }
  }
  return source;
}

}  // namespace Engine
