#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace Kel::Effects {

// A camera image effect that blends the previous frame into the current one, so what the camera
// drew stays visible as a trail. It keeps the previous frame in a render texture ("_PrevFrame")
// and weighs it by _maxTransparency, clamped to 0..1 ("_MaxTransparency").
//
// Every instance uses one material of "Hidden/ClearFlagsImageEffect", made on first use. An
// enabled instance that has drawn holds it; disabling lets go of this instance's hold only, so the
// material lives while any instance holds it and is made anew once none does.
class ClearFlagsImageEffect : public Engine::Component, public Engine::ImageEffect {
 public:
  float _maxTransparency = 1.0f;

  // The shared material, made when no instance holds one; null (logged) without the shader.
  static std::shared_ptr<Engine::Material> material();

  // Releases the stored previous frame and starts an empty one of the screen's size (16-bit depth).
  void ResetTexture();
  // The camera's image step: source drawn into destination through the material, over the stored
  // frame, which then becomes a copy of destination. A stored frame of another size is scaled.
  void OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture& destination) override;

  const std::shared_ptr<Engine::RenderTexture>& PreviousFrame() const { return previousFrame_; }
  bool WantsFrameSteps() const override { return false; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Engine::RenderTexture> previousFrame_;
  std::shared_ptr<Engine::Material> heldMaterial_;
};

}  // namespace Kel::Effects
