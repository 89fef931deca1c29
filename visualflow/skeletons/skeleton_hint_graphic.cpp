/*
 * Drives a skeleton hint through two separate parts, the renderer beside the animation and the
 * skeleton's own colour. SetActive has an effect only once skeletonRenderer is set, by Awake or
 * beforehand.
 */
#include "visualflow/skeletons/skeleton_hint_graphic.hpp"

#include "engine/core/scene_object.hpp"

namespace VisualFlow::Skeletons {

void SkeletonHintGraphic::Awake() {
  if (const Engine::SkeletonAnimation* animation = skeletonAnimation.TryGet())
    skeletonRenderer = animation->GetSceneObject().GetComponent<Engine::Renderer>();
}

void SkeletonHintGraphic::SetActive(bool active) {
  if (Engine::Renderer* renderer = skeletonRenderer.TryGet()) renderer->SetEnabled(active);
}

void SkeletonHintGraphic::SetColor(const Engine::Color& color) {
  // The skeleton is checked as well, since an animation can be there without one.
  const Engine::SkeletonAnimation* animation = skeletonAnimation.TryGet();
  if (animation && animation->GetSkeleton()) animation->GetSkeleton()->SetColor(color);
}

}  // namespace VisualFlow::Skeletons
