#pragma once
#include "engine/ui/canvas.hpp"
#include "kel/scene_management/loading_scene.hpp"

namespace Kel::Brimsel {

// A loading screen that fades a full-screen cover in when the old scene is left and out once the
// new one is entered; progress values are not shown.
class FadeImageLoadingScene : public SceneManagement::BaseLoadingScene {
 public:
  void StartLoading(SceneManagement::BaseContext& context) override;
  void LoadingProgress(float) override {}
  void EndLoading() override;

  Engine::Ref<Engine::CanvasGroup> bgImage;
  float exitSceneFadeDuration = 0.5f;
  float enterSceneFadeDuration = 0.5f;

 private:
  void FadeTo(float end, float duration, bool despawnAtEnd);
};

}  // namespace Kel::Brimsel
