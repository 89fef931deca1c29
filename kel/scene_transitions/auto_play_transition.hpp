#pragma once
#include "kel/scene_management/loading_scene.hpp"

namespace Kel::SceneTransitions {

// Starts its transition on its first frame, for transitions placed directly in a scene.
class AutoPlayTransition : public Engine::Component {
 public:
  Engine::Ref<SceneManagement::BaseSceneTransition> transition;

 protected:
  void Start() override {
    if (auto t = transition.Lock()) t->StartTransition();
  }
};

}  // namespace Kel::SceneTransitions
