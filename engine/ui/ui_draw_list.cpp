#include "engine/ui/ui_draw_list.hpp"

#include <algorithm>

#include "engine/core/component_cast.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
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

// Combines the object's enabled canvas groups into `group`, top-down as the walk meets them.
void ApplyGroups(const SceneObject& object, CanvasGroupState& group) {
  for (const auto& c : object.Components()) {
    auto* g = ComponentCast<CanvasGroup>(c.get());
    if (!g || g->IsDestroyed() || !g->Enabled()) continue;
    if (g->ignoreParentGroups) group = CanvasGroupState{};
    group.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    group.interactable = group.interactable && g->interactable;
    group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
  }
}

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
  ApplyGroups(object, ctx.group);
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

// The groups above an object, combined from the top down the way the walk would have.
void ApplyGroupsAbove(const Transform& from, CanvasGroupState& group) {
  const Transform* parent = from.Parent();
  if (!parent) return;
  ApplyGroupsAbove(*parent, group);
  ApplyGroups(parent->GetSceneObject(), group);
}

// A canvas with no canvas above it, and the root of its hierarchy.
struct OuterCanvas {
  Canvas* canvas;
  const Transform* root;
};

const Transform& RootOf(const Transform& t) {
  const Transform* r = &t;
  while (r->Parent()) r = r->Parent();
  return *r;
}

// Hierarchy order of two objects under one root, neither above the other: the order of the
// children of their nearest common ancestor they descend from.
bool BeforeInHierarchy(const Transform& a, const Transform& b) {
  for (const Transform* x = &a; x->Parent(); x = x->Parent()) {
    for (const Transform* y = &b; y->Parent(); y = y->Parent()) {
      if (x->Parent() == y->Parent()) return x->GetSiblingIndex() < y->GetSiblingIndex();
    }
  }
  return false;
}

}  // namespace

std::vector<UIDrawItem> CollectUIDrawList() {
  std::vector<UIDrawItem> out;
  CollectUIDrawList(out);
  return out;
}

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  // Graphics only count under a canvas, so the walk starts from the live canvases that have none
  // above them rather than from every object of the scene; taken root by root in scene order and
  // in hierarchy order under a root, the depths come out as a walk from the roots would number them.
  // A root canvas has no canvas above it (a disabled one counts: it hides what is under it).
  ScratchVector<OuterCanvas> outermost;
  Canvas::ForEachLiveCanvas([&](Canvas& canvas) {
    if (canvas.IsDestroyed() || !canvas.GetSceneObject().ActiveInHierarchy()) return;
    if (canvas.IsRootCanvas()) outermost->push_back({&canvas, &RootOf(canvas.GetTransform())});
  });
  if (outermost->empty()) return;
  struct Walk {
    std::vector<OuterCanvas>& outermost;
    std::vector<Canvas*>& underRoot;
    std::vector<UIDrawItem>& out;
    int depth = 0;
  };
  ScratchVector<Canvas*> underRoot;
  Walk walk{*outermost, *underRoot, out};
  // One pointer captured, so the visitor fits the function's inline storage.
  Scene::VisitAllRoots([w = &walk](SceneObject& root) {
    w->underRoot.clear();
    for (const OuterCanvas& c : w->outermost)
      if (c.root == &root.GetTransform()) w->underRoot.push_back(c.canvas);
    std::sort(w->underRoot.begin(), w->underRoot.end(),
              [](const Canvas* a, const Canvas* b) { return BeforeInHierarchy(a->GetTransform(), b->GetTransform()); });
    for (Canvas* c : w->underRoot) {
      Context ctx;
      ApplyGroupsAbove(c->GetTransform(), ctx.group);
      Visit(c->GetSceneObject(), ctx, w->depth, w->out);
    }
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
