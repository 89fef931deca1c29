#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"

namespace Engine::Tweens {

Tween Fade(SpriteRenderer& target, float endAlpha, float duration) {
  // The raw pointer is safe: the engine kills the tween before its target's memory can go.
  SpriteRenderer* sprite = &target;
  return Tween::To(
      RefTo<Object>(sprite), [sprite] { return sprite->GetColor().a; },
      [sprite](float alpha) {
        Color color = sprite->GetColor();
        color.a = alpha;
        sprite->SetColor(color);
      },
      endAlpha, duration);
}

}  // namespace Engine::Tweens
