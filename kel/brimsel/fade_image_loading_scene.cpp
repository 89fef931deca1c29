/*
 * Covers a scene change with an image that fades in when loading starts and fades out when it
 * ends, after which the screen despawns itself. Both directions share FadeTo, and only the
 * fade-out asks for the despawn.
 */
#include "kel/brimsel/fade_image_loading_scene.hpp"

#include "engine/tween/tween.hpp"

namespace Kel::Brimsel {

void FadeImageLoadingScene::StartLoading(SceneManagement::BaseContext& context) {
  BaseLoadingScene::StartLoading(context);
  if (auto group = bgImage.Lock()) group->alpha = 0.0f;
  FadeTo(1.0f, exitSceneFadeDuration, false);
}

void FadeImageLoadingScene::EndLoading() {
  BaseLoadingScene::EndLoading();
  // Starts the fade-out from full cover, wherever the fade-in had got to.
  if (auto group = bgImage.Lock()) group->alpha = 1.0f;
  FadeTo(0.0f, enterSceneFadeDuration, true);
}

void FadeImageLoadingScene::FadeTo(float end, float duration, bool despawnAtEnd) {
  Engine::Ref<Engine::CanvasGroup> group = bgImage;
  auto self = Engine::RefTo<FadeImageLoadingScene>(this);
  if (!group) {
    // With no image there is no tween whose completion could despawn the screen, so it happens at
    // once.
    if (despawnAtEnd) Despawn();
    return;
  }
  Engine::Tween::To(
      Engine::Ref<Engine::Object>(group), [group] { return group ? group->alpha : 0.0f; },
      [group](float a) {
        // The image may be destroyed during the tween, so it is looked up on every step.
        if (auto* g = group.TryGet()) g->alpha = a;
      },
      end, duration)
      .OnComplete([self, despawnAtEnd] {
        if (!despawnAtEnd) return;
        if (auto* screen = self.TryGet()) screen->Despawn();
      });
}

}  // namespace Kel::Brimsel
