#include "engine/ui/ui_draw_list.hpp"

#include <algorithm>

#include "engine/core/component_cast.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/sorting_layer.hpp"
#include "engine/ui/event_system.hpp"

namespace Engine {

namespace {

struct Context {
  Canvas* canvas = nullptr;
  const Canvas* sortingCanvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  CanvasGroupState group;
};

void Visit(const SceneObject& object, Context ctx, int& depth, std::vector<UIDrawItem>& out) {
  if (!object.ActiveInHierarchy()) return;
  const auto& components = object.Components();
  for (const auto& c : components) {
    if (c->IsDestroyed()) continue;
    if (auto* canvas = ComponentCast<Canvas>(c.get())) {
      // A disabled canvas hides its whole subtree, nested canvases included.
      if (!canvas->Enabled()) return;
      const bool isRoot = ctx.canvas == nullptr;
      ctx.canvas = canvas;
      if (isRoot || canvas->OverrideSorting()) ctx.sortingCanvas = canvas;
      // World-space canvases need a camera to map pointers and pixels; they are left out.
      if (ctx.sortingCanvas->GetRenderMode() == RenderMode::WorldSpace) return;
      if (isRoot) canvas->UpdateRootLayout();
      ctx.raycaster = nullptr;
      for (const auto& r : components) {
        auto* raycaster = ComponentCast<GraphicRaycaster>(r.get());
        if (raycaster && !raycaster->IsDestroyed() && raycaster->Enabled()) {
          ctx.raycaster = raycaster;
          break;
        }
      }
      break;
    }
  }
  for (const auto& c : components) {
    auto* group = ComponentCast<CanvasGroup>(c.get());
    if (!group || group->IsDestroyed() || !group->Enabled()) continue;
    if (group->ignoreParentGroups) ctx.group = CanvasGroupState{};
    ctx.group.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    ctx.group.interactable = ctx.group.interactable && group->interactable;
    ctx.group.blocksRaycasts = ctx.group.blocksRaycasts && group->blocksRaycasts;
  }
  if (ctx.canvas) {
    for (const auto& c : components) {
      auto* graphic = ComponentCast<Graphic>(c.get());
      if (!graphic || graphic->IsDestroyed() || !graphic->Enabled() || !graphic->GetRectTransform()) continue;
      UIDrawItem item;
      item.graphic = graphic;
      item.canvas = ctx.canvas;
      item.sortingCanvas = ctx.sortingCanvas;
      item.raycaster = ctx.raycaster;
      item.group = ctx.group;
      item.sortingLayerValue = SortingLayer::GetLayerValueFromID(ctx.sortingCanvas->SortingLayerID());
      item.sortingOrder = ctx.sortingCanvas->SortingOrder();
      item.depth = depth++;
      out.push_back(item);
    }
  }
  const Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i).GetSceneObject(), ctx, depth, out);
}

}  // namespace

std::vector<UIDrawItem> CollectUIDrawList() {
  std::vector<UIDrawItem> out;
  CollectUIDrawList(out);
  return out;
}

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  int depth = 0;
  Scene::VisitAllRoots([&](SceneObject& root) {
    Visit(root, Context{}, depth, out);
    return true;
  });
  // Depths are unique, so a plain sort gives the stable order without a merge buffer.
  std::sort(out.begin(), out.end(), [](const UIDrawItem& a, const UIDrawItem& b) {
    if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth < b.depth;
  });
}

}  // namespace Engine
