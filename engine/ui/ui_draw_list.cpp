#include "engine/ui/ui_draw_list.hpp"

#include <algorithm>
#include <utility>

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
  int sortingLayerValue = 0;  // of sortingCanvas, looked up once per canvas rather than per graphic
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

// Walks the UI tree under `object`, handing each drawn graphic to `sink(item)` in hierarchy order.
template <class Sink>
void Visit(const SceneObject& object, Context ctx, int& depth, Sink& sink) {
  if (!object.ActiveInHierarchy()) return;
  const auto& components = object.Components();
  for (const auto& c : components) {
    if (c->IsDestroyed()) continue;
    if (auto* canvas = ComponentCast<Canvas>(c.get())) {
      // A disabled canvas hides its whole subtree, nested canvases included.
      if (!canvas->Enabled()) return;
      const bool isRoot = ctx.canvas == nullptr;
      ctx.canvas = canvas;
      if (isRoot || canvas->OverrideSorting()) {
        ctx.sortingCanvas = canvas;
        ctx.sortingLayerValue = SortingLayer::GetLayerValueFromID(canvas->SortingLayerID());
      }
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
      if (!graphic || graphic->IsDestroyed() || !graphic->Enabled() || !graphic->GetTransform().AsRect()) continue;
      UIDrawItem item;
      item.graphic = graphic;
      item.canvas = ctx.canvas;
      item.sortingCanvas = ctx.sortingCanvas;
      item.raycaster = ctx.raycaster;
      item.group = ctx.group;
      item.sortingLayerValue = ctx.sortingLayerValue;
      item.sortingOrder = ctx.sortingCanvas->SortingOrder();
      item.depth = depth++;
      sink(item);
    }
  }
  const Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i).GetSceneObject(), ctx, depth, sink);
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

namespace {

// Where a hierarchy stands among the loaded scenes' roots: the active scene's in order, then the
// persistent scene's. False for a root in neither (or destroyed), which no walk from the roots meets.
bool RootPlace(const Transform& root, std::pair<int, int>& place) {
  const SceneObject& object = root.GetSceneObject();
  if (object.IsDestroyed()) return false;
  // Compared before it is read: only the two loaded scenes' lists are asked.
  const Scene* scene = object.GetScene();
  const int order = scene == &Scene::Active() ? 0 : scene == &Scene::Persistent() ? 1 : -1;
  if (order < 0) return false;
  const int index = scene->RootIndex(&object);
  if (index < 0) return false;
  place = {order, index};
  return true;
}

// The live, active canvases with no canvas above them (a disabled one counts: it hides what is
// under it), with the root of each hierarchy.
void CollectOutermost(std::vector<OuterCanvas>& outermost) {
  Canvas::ForEachLiveCanvas([&](Canvas& canvas) {
    if (canvas.IsDestroyed() || !canvas.GetSceneObject().ActiveInHierarchy()) return;
    if (canvas.IsRootCanvas()) outermost.push_back({&canvas, &RootOf(canvas.GetTransform())});
  });
}

}  // namespace

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  // Graphics only count under a canvas, so the walk starts from the live canvases that have none
  // above them rather than from every object of the scene; taken in the order of their roots among
  // the scenes' roots and in hierarchy order under a root, the depths come out as a walk from the
  // roots would number them.
  ScratchVector<OuterCanvas> outermost;
  CollectOutermost(*outermost);
  if (outermost->empty()) return;
  struct Placed {
    OuterCanvas canvas;
    std::pair<int, int> place;
  };
  ScratchVector<Placed> placed;
  for (const OuterCanvas& c : *outermost) {
    std::pair<int, int> place;
    if (RootPlace(*c.root, place)) placed->push_back({c, place});
  }
  std::sort(placed->begin(), placed->end(), [](const Placed& a, const Placed& b) {
    if (a.place != b.place) return a.place < b.place;
    return BeforeInHierarchy(a.canvas.canvas->GetTransform(), b.canvas.canvas->GetTransform());
  });
  int depth = 0;
  auto append = [&out](const UIDrawItem& item) { out.push_back(item); };
  for (const Placed& p : *placed) {
    Context ctx;
    ApplyGroupsAbove(p.canvas.canvas->GetTransform(), ctx.group);
    Visit(p.canvas.canvas->GetSceneObject(), ctx, depth, append);
  }
  // Depths are unique, so a plain sort gives the stable order without a merge buffer.
  std::sort(out.begin(), out.end(), [](const UIDrawItem& a, const UIDrawItem& b) {
    if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth < b.depth;
  });
}

bool AnyUIDrawItem(const std::function<bool(const UIDrawItem&)>& test) {
  ScratchVector<OuterCanvas> outermost;
  CollectOutermost(*outermost);
  bool any = false;
  int depth = 0;
  // The walk goes on past the answer: every canvas is laid out as the full list would lay it.
  auto untilAnswered = [&](const UIDrawItem& item) {
    if (!any) any = test(item);
  };
  for (const OuterCanvas& c : *outermost) {
    std::pair<int, int> place;
    if (!RootPlace(*c.root, place)) continue;
    Context ctx;
    ApplyGroupsAbove(c.canvas->GetTransform(), ctx.group);
    Visit(c.canvas->GetSceneObject(), ctx, depth, untilAnswered);
  }
  return any;
}

}  // namespace Engine
