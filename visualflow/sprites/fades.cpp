#include "visualflow/sprites/fades.hpp"

#include "engine/tween/tween.hpp"
#include "engine/tween/tween_task.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::Sprites {

namespace {
// Dies with its target (the engine kills a tween whose target is destroyed), so the accessors
// never reach a destroyed component.
template <class T, class Get, class Set>
Engine::Tween FadeAlpha(const Engine::Ref<T>& target, Get get, Set set, float endAlpha, float duration,
                        Engine::Ease ease) {
  if (!target) throw Engine::NullReferenceException("The fade has no target");
  T* raw = target.Get();
  return Engine::Tween::To(
             Engine::Ref<Engine::Object>(target), [raw, get] { return get(*raw); },
             [raw, set](float alpha) { set(*raw, alpha); }, endAlpha, duration)
      .SetEase(ease);
}
}  // namespace

Engine::Task<> FadeImage::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::Tween fade = FadeAlpha(
      target, [](const Engine::Image& image) { return image.color.a; },
      [](Engine::Image& image, float alpha) { image.color.a = alpha; }, endAlpha, duration, ease);
  co_await Engine::AwaitTween(fade);
}

Engine::Task<> FadeSprite::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::Tween fade = FadeAlpha(
      target, [](const Engine::SpriteRenderer& sprite) { return sprite.GetColor().a; },
      [](Engine::SpriteRenderer& sprite, float alpha) {
        Engine::Color color = sprite.GetColor();
        color.a = alpha;
        sprite.SetColor(color);
      },
      endAlpha, duration, ease);
  co_await Engine::AwaitTween(fade);
  auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) throw Engine::NullReferenceException("FadeSprite: no IAudioService is registered");
  audio->PlaySound(fadeSound);
}

}  // namespace VisualFlow::Sprites
