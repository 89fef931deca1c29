#include "engine/render/image_effect.hpp"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component_cast.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/render/software_renderer.hpp"

namespace Engine {

namespace {

ImageEffect* EnabledEffect(Component& component) {
  if (component.IsDestroyed() || !component.IsActiveAndEnabled()) return nullptr;
  return ComponentCast<ImageEffect>(&component);
}

// The chain's two textures, kept from frame to frame while the frame keeps its size, so an effect
// running every frame does not make two screen-sized buffers each time.
struct ImageEffectTextures final : IEngineModule {
  std::shared_ptr<RenderTexture> textures[2];
};

std::shared_ptr<RenderTexture> Sized(std::shared_ptr<RenderTexture>& slot, int width, int height) {
  if (!slot || slot->Width() != width || slot->Height() != height) slot = RenderTexture::Create(width, height);
  return slot;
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
  ScratchVector<std::shared_ptr<Component>> chain;
  chain->assign(cameraObject.Components().begin(), cameraObject.Components().end());
  auto& kept = Player::Module<ImageEffectTextures>().textures;
  // Held here too: an effect may reset the engine, and with it the module that keeps them.
  std::shared_ptr<RenderTexture> source = Sized(kept[0], frame.Width(), frame.Height());
  source->ColorBuffer().SetPixels32(frame.GetPixels32());
  std::shared_ptr<RenderTexture> destination = Sized(kept[1], frame.Width(), frame.Height());
  // The first effect gets a clean destination, as a new texture would be; later ones get the
  // buffer the chain hands on.
  destination->ColorBuffer().Fill(Color32{});
  for (const auto& component : *chain) {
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
