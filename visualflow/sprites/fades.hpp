#pragma once
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/tween/ease.hpp"
#include "engine/ui/graphic.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Sprites {

// Fades the image's colour alpha from its current value to endAlpha over `duration` seconds and
// ends when the tween ends. startAlpha is kept for the templates but never read: a fade starts
// where the image stands. Cancelling the level does not shorten the fade. A missing target is a
// NullReferenceException.
class FadeImage : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Image> target;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// FadeImage on a sprite renderer, then plays fadeSound through the audio service (no audio
// service at that moment is a failure).
class FadeSprite : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SpriteRenderer> target;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;
  std::string fadeSound;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Sprites
