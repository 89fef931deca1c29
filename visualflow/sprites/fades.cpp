#include "visualflow/sprites/fades.hpp"

#include "engine/tween/tween.hpp"
#include "engine/tween/tween_task.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::Sprites {

namespace {
// Dies with its target (the engine kills a tween whose target is destroyed), so the fade never
// reaches a destroyed component.
template <class T>
Engine::Tween FadeAlpha(const Engine::Ref<T>& target, float endAlpha, float duration, Engine::Ease ease) {
  if (!target) throw Engine::NullReferenceException("The fade has no target");
  return Engine::Tweens::Fade(*target.Get(), endAlpha, duration).SetEase(ease);
}
}  // namespace

Engine::Task<> FadeImage::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::Tween fade = FadeAlpha(target, endAlpha, duration, ease);
  co_await Engine::AwaitTween(fade);
}

Engine::Task<> FadeSprite::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::Tween fade = FadeAlpha(target, endAlpha, duration, ease);
  co_await Engine::AwaitTween(fade);
  auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) throw Engine::NullReferenceException("FadeSprite: no IAudioService is registered");
  audio->PlaySound(fadeSound);
}

}  // namespace VisualFlow::Sprites
