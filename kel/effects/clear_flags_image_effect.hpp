#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace Kel::Effects {

// A camera image effect that blends the previous frame into the current one, so what the camera
// drew stays visible as a trail. It keeps the previous frame in a render texture.
class ClearFlagsImageEffect : public Engine::Component {
 public:
  // Releases the stored previous frame and starts an empty one of the screen's size (16-bit depth).
  void ResetTexture();
  const std::shared_ptr<Engine::RenderTexture>& PreviousFrame() const { return previousFrame_; }
  bool WantsFrameSteps() const override { return false; }

 private:
  std::shared_ptr<Engine::RenderTexture> previousFrame_;
};

}  // namespace Kel::Effects
