/*
 * Shows and hides a screen by switching its scene object, canvas, canvas group and raycasters
 * together. Initialize comes first: it finds the canvas, and without one Show and Hide return at
 * once. IsShowing looks at the canvas alone, so SetIsShowing changes its answer without touching
 * the rest.
 */
#include "kel/ui/base_view.hpp"

#include "engine/core/scene_object.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::UI {

void BaseView::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  canvas_ = GetComponent<Engine::Canvas>();
  // Gathered once, with inactive children included; a raycaster added later is not switched by
  // Show or Hide.
  graphicRaycasters_ = GetComponentsInChildren<Engine::GraphicRaycaster>(true);
  if (!canvas_) Engine::Log::Error("Canvas not found on view " + Util::ShortTypeName(typeid(*this)));
  GetSceneObject().SetActive(false);
}

bool BaseView::IsShowing() const {
  auto* canvas = canvas_.TryGet();
  return canvas && canvas->Enabled();
}

void BaseView::SetIsShowing(bool showing) {
  if (auto* canvas = canvas_.TryGet()) canvas->SetEnabled(showing);
}

Engine::Ref<Engine::CanvasGroup> BaseView::CanvasGroup() {
  if (canvasGroup_) return canvasGroup_;
  canvasGroup_ = GetComponent<Engine::CanvasGroup>();
  if (!canvasGroup_) canvasGroup_ = GetSceneObject().AddComponent<Engine::CanvasGroup>();
  return canvasGroup_;
}

void BaseView::Show() {
  if (!canvas_) return;
  auto& object = GetSceneObject();
  object.SetActive(true);
  canvas_->SetEnabled(true);
  // Handlers run with the object and canvas already on, but before the group is set, so an alpha
  // they choose is overwritten with 1.
  OnShowing.Raise();
  if (auto group = CanvasGroup().Lock()) {
    group->alpha = 1.0f;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  for (const auto& raycaster : graphicRaycasters_)
    if (auto* r = raycaster.TryGet()) r->SetEnabled(true);
  // A handler of OnShowing may have switched the object off again.
  object.SetActive(true);
}

void BaseView::Hide() {
  if (!canvas_) return;
  auto& object = GetSceneObject();
  canvas_->SetEnabled(false);
  if (auto group = CanvasGroup().Lock()) {
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
  }
  object.SetActive(false);
  for (const auto& raycaster : graphicRaycasters_)
    if (auto* r = raycaster.TryGet()) r->SetEnabled(false);
  object.SetActive(false);
}

}  // namespace Kel::UI
