#pragma once
#include "engine/animation/skeleton_animation.hpp"
#include "engine/render/renderer.hpp"
#include "visualflow/hints/base_hint_graphic.hpp"

namespace VisualFlow::Skeletons {

// A hint pointer drawn by a skeleton: showing and hiding switch the renderer of the skeleton's
// object (found when the component is created), tinting colours the whole skeleton. Without them
// both do nothing.
class SkeletonHintGraphic : public Hints::BaseHintGraphic {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  Engine::Ref<Engine::Renderer> skeletonRenderer;

  void SetActive(bool active) override;
  void SetColor(const Engine::Color& color) override;

 protected:
  void Awake() override;
};

}  // namespace VisualFlow::Skeletons
