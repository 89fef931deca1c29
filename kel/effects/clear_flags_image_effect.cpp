#include "kel/effects/clear_flags_image_effect.hpp"

#include "engine/core/application.hpp"

namespace Kel::Effects {

void ClearFlagsImageEffect::ResetTexture() {
  if (previousFrame_) previousFrame_->Release();
  previousFrame_ =
      Engine::RenderTexture::Create(Engine::Application::ScreenWidth(), Engine::Application::ScreenHeight(), 16);
}

}  // namespace Kel::Effects
