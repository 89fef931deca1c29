/*
 * Turns stored pointer positions and down flags into UI events, once per input stage. Callers
 * write the states through InjectPointer and RemovePointer; Process compares each with what it saw
 * last time, raycasts the point, and hands press, release, hover and drag work to the helpers
 * below. Those helpers share one PointerEventData per pointer, so a press records the objects that
 * later drags and the release act on. The pointers, the selection and the settings live in one
 * engine module, which hooks Process into the frame when it is constructed.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <map>

#include "engine/core/player.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace Engine {

namespace {

// position and down are the injected input; lastPosition and wasDown are what Process saw on its
// previous pass. The difference between the two pairs gives the delta and the press and release
// edges.
struct PointerState {
  PointerEventData data;
  Vector2 position{0.0f};
  Vector2 lastPosition{0.0f};
  bool down = false;
  bool wasDown = false;
  bool processedOnce = false;
  bool removeAfterRelease = false;
};

struct EventSystemState final : IEngineModule {
  EventSystemState() {
    hook = Player::AddHook(FrameStage::Input, [] { EventSystem::Process(); });
  }
  // The engine drops every hook when it resets, so Shutdown has nothing to undo.

  Player::HookId hook = 0;
  // A std::map keeps its nodes in place on insertion, so Process can hold a reference to one entry
  // while a handler injects a new pointer.
  std::map<int, PointerState> pointers;
  bool enabled = true;
  int dragThreshold = 10;
  Ref<SceneObject> selected;
};

EventSystemState& State() { return Player::Module<EventSystemState>(); }

// An object counts as its own ancestor, and a null node gives false.
bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* node) {
  for (const Transform* t = node ? &node->GetTransform() : nullptr; t; t = t->Parent())
    if (&t->GetSceneObject() == ancestor) return true;
  return false;
}

// Climbs from a and stops at the first object that is also on b's chain, which makes it the
// deepest shared one. For Panel/Button/Icon and Panel/Label it returns Panel. The result is empty
// when either object is gone or the two are in separate trees.
Ref<SceneObject> FindCommonRoot(const Ref<SceneObject>& a, const Ref<SceneObject>& b) {
  SceneObject* x = a.TryGet();
  SceneObject* y = b.TryGet();
  if (!x || !y) return {};
  for (Transform* t = &x->GetTransform(); t; t = t->Parent())
    if (IsAncestorOrSelf(&t->GetSceneObject(), y)) return t->GetSceneObject().SelfRef();
  return {};
}

// Held: the walks up the chain call handlers, which may destroy the object they are on.
std::shared_ptr<SceneObject> ParentObject(const std::shared_ptr<SceneObject>& o) {
  Transform* p = o->GetTransform().Parent();
  return p ? p->GetSceneObject().SelfRef().Lock() : nullptr;
}

void SendExit(PointerEventData& data, const Ref<SceneObject>& target) {
  ExecuteEvents::Execute<IPointerExitHandler>(target, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
}
void SendEnter(PointerEventData& data, const Ref<SceneObject>& target) {
  ExecuteEvents::Execute<IPointerEnterHandler>(target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Exit from the old chain up to (not including) the common ancestor, then enter the new chain.
void HandlePointerExitAndEnter(PointerEventData& data, const Ref<SceneObject>& newEnter) {
  if (!newEnter || !data.pointerEnter) {
    // Moved out first, so a handler that changes data.hovered cannot disturb this loop.
    auto hovered = std::move(data.hovered);
    data.hovered.clear();
    for (auto& h : hovered) SendExit(data, h);
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter && data.pointerEnter == newEnter) return;
  // Moving from Panel/Button/Icon to Panel/Label exits Icon and Button, then enters Label; Panel
  // stays hovered and hears nothing. With no common ancestor both loops run to their roots.
  Ref<SceneObject> common = FindCommonRoot(data.pointerEnter, newEnter);
  if (data.pointerEnter) {
    for (auto o = data.pointerEnter.Lock(); o; o = ParentObject(o)) {
      if (common && o.get() == common.TryGet()) break;
      Ref<SceneObject> ref = o->SelfRef();
      SendExit(data, ref);
      std::erase_if(data.hovered, [&](const Ref<SceneObject>& h) { return h.SameTarget(ref); });
    }
  }
  // Set between the two loops: exit handlers still see the old target, enter handlers already see
  // the new one.
  data.pointerEnter = newEnter;
  for (auto o = newEnter.Lock(); o; o = ParentObject(o)) {
    if (common && o.get() == common.TryGet()) break;
    Ref<SceneObject> ref = o->SelfRef();
    SendEnter(data, ref);
    data.hovered.push_back(ref);
  }
}

// A press where nothing up the chain handles selection yields an empty handler, which clears the
// current selection.
void SelectFromPress(const Ref<SceneObject>& current) {
  Ref<SceneObject> handler = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
  if (!(handler == State().selected)) EventSystem::SetSelectedGameObject(handler);
}

void ProcessPress(PointerEventData& data, const Ref<SceneObject>& current) {
  data.eligibleForClick = true;
  data.delta = Vector2(0.0f);
  data.dragging = false;
  // Reset before the handlers run, so OnPointerDown may clear it to let the drag begin without
  // waiting for the threshold distance.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  SelectFromPress(current);
  // Makes enter precede down for a pointer that lands on an object without hovering first, as a
  // touch does. The hover call later in Process then finds the target unchanged.
  if (!(data.pointerEnter == current) || !current) HandlePointerExitAndEnter(data, current);

  Ref<SceneObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // Without a down handler the click handler counts as the pressed object, so that a release over
  // it can still click.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);

  float now = static_cast<float>(Time::UnscaledElapsed());
  // Each gap is measured from the previous press, not the first. Presses on one object at 1.00,
  // 1.25 and 1.50 s count 1, 2, 3; another at 1.90 s is 0.40 s later and starts again at 1.
  if (pressed && pressed == data.lastPress && now - data.clickTime < EventSystem::kMultiClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = current;
  // Fixed at the press, so the drag stays with this object even when the pointer moves off it.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
}

void ProcessRelease(PointerEventData& data, const Ref<SceneObject>& current) {
  // Up goes to the pressed object wherever the pointer is now; a click also needs the release
  // point to resolve to that same object.
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  Ref<SceneObject> clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress,
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (data.pointerDrag && data.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  // Kept for the multi-click test of the next press. A drag that cancelled the press has emptied
  // pointerPress, so the next press counts as 1.
  data.lastPress = data.pointerPress;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  // Runs after the drop, and dragging is cleared afterwards, so both handlers still see the drag
  // in progress.
  if (data.pointerDrag && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  data.pointerDrag = nullptr;
  // A lifted touch is over nothing any more.
  HandlePointerExitAndEnter(data, nullptr);
}

void ProcessDrag(PointerEventData& data, int threshold) {
  if (!data.pointerDrag) return;
  if (!data.dragging) {
    Vector2 moved = data.position - data.pressPosition;
    float limit = static_cast<float>(threshold);
    // Squares are compared, which avoids a root. With a threshold of 10, a move of (6, 7) gives 85
    // < 100 and waits; (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < limit * limit) return;
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  // Tested again because OnBeginDrag may have cleared pointerDrag. A pointer that rests this frame
  // sends no OnDrag.
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  // Dragging something other than what was pressed cancels the press (no click).
  if (data.pointerPress && !(data.pointerPress == data.pointerDrag)) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
}

}  // namespace

// Overwrites the state rather than queueing it: a down and an up injected between two Process
// calls produce no press. Injecting again also cancels a pending removal.
void EventSystem::InjectPointer(int pointerId, const Vector2& screenPosition, bool down) {
  auto& p = State().pointers[pointerId];
  p.data.pointerId = pointerId;
  p.position = screenPosition;
  p.down = down;
  p.removeAfterRelease = false;
}

void EventSystem::RemovePointer(int pointerId) {
  auto& state = State();
  auto it = state.pointers.find(pointerId);
  if (it == state.pointers.end()) return;
  // Erased by the next Process, after a pressed pointer had its release.
  it->second.down = false;
  it->second.removeAfterRelease = true;
}

void EventSystem::Process() {
  auto& state = State();
  if (!state.enabled) return;
  // The ids are copied because handlers may add pointers during the loop; those wait for the next
  // call.
  std::vector<int> ids;
  ids.reserve(state.pointers.size());
  for (auto& [id, p] : state.pointers) ids.push_back(id);
  for (int id : ids) {
    auto it = state.pointers.find(id);
    if (it == state.pointers.end()) continue;
    PointerState& p = it->second;
    PointerEventData& data = p.data;
    data.position = p.position;
    // On the first pass there is no earlier position, and subtracting the default zero would
    // report a false jump.
    data.delta = p.processedOnce ? p.position - p.lastPosition : Vector2(0.0f);
    data.used = false;
    auto hits = RaycastAll(p.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    Ref<SceneObject> current = data.pointerCurrentRaycast.gameObject;

    bool pressed = p.down && !p.wasDown;
    bool released = !p.down && p.wasDown;
    p.wasDown = p.down;
    p.lastPosition = p.position;
    p.processedOnce = true;

    if (pressed) ProcessPress(data, current);
    if (released) {
      ProcessRelease(data, current);
      // The release has already sent the exits; going on would enter the object under the pointer
      // again in the same pass.
      continue;
    }
    if (p.removeAfterRelease) current = nullptr;  // a removed hovering pointer leaves
    HandlePointerExitAndEnter(data, current);
    if (p.down) ProcessDrag(data, state.dragThreshold);
  }
  // wasDown was brought level with down above, so a removed pointer goes in the same pass as its
  // release. If a handler removes a pointer that was processed as down in this pass, wasDown is
  // still true and the entry stays for its release next time.
  std::erase_if(state.pointers, [](const auto& entry) {
    return entry.second.removeAfterRelease && !entry.second.down && !entry.second.wasDown;
  });
}

namespace {

// Calls hit(item) for each raycast target under the point, topmost first, until it returns false.
template <class Hit>
void ForEachTargetAt(const Vector2& screenPosition, Hit&& hit) {
  ScratchVector<UIDrawItem> items;
  CollectUIDrawList(*items);
  // The list is in drawing order, so walking it backwards meets the topmost graphic first.
  for (auto it = items->rbegin(); it != items->rend(); ++it) {
    const UIDrawItem& item = *it;
    // The flags are tested before the geometry, which costs more.
    if (!item.raycaster || !item.graphic->raycastTarget || !item.group.blocksRaycasts) continue;
    if (!item.graphic->Raycast(screenPosition)) continue;
    if (!hit(item)) return;
  }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) {
  std::vector<RaycastResult> hits;
  ForEachTargetAt(screenPosition, [&](const UIDrawItem& item) {
    RaycastResult r;
    r.gameObject = item.graphic->SceneObjectRef();
    r.graphic = RefTo(item.graphic);
    r.screenPosition = screenPosition;
    r.sortingLayer = item.sortingLayerValue;
    r.sortingOrder = item.sortingOrder;
    r.depth = item.depth;
    hits.push_back(std::move(r));
    return true;
  });
  return hits;
}

std::vector<RaycastResult> GraphicRaycaster::Raycast(const Vector2& screenPosition) const {
  std::vector<RaycastResult> hits = EventSystem::RaycastAll(screenPosition);
  // Keeps hits whose nearest canvas sits on this raycaster's own object; the topmost-first order
  // is preserved.
  std::erase_if(hits, [this](const RaycastResult& r) {
    Graphic* g = r.graphic.TryGet();
    Canvas* canvas = g ? g->GetCanvas() : nullptr;
    return !canvas || &canvas->GetSceneObject() != &GetSceneObject();
  });
  return hits;
}

bool EventSystem::IsPointerOverGameObject(const Vector2& screenPosition) {
  // Whether any target is hit, not which is on top: no list to build or sort.
  return AnyUIDrawItem([&screenPosition](const UIDrawItem& item) {
    // These conditions must match those of ForEachTargetAt, or this answer and RaycastAll would
    // disagree.
    return item.raycaster && item.graphic->raycastTarget && item.group.blocksRaycasts &&
           item.graphic->Raycast(screenPosition);
  });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto* state = Player::TryModule<EventSystemState>();
  if (!state) return false;
  auto it = state->pointers.find(pointerId);
  // Reads the hit stored by the last Process, so a position injected since then has no effect yet.
  return it != state->pointers.end() && it->second.data.pointerCurrentRaycast.IsValid();
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) {
  auto* state = Player::TryModule<EventSystemState>();
  if (!state) return nullptr;
  auto it = state->pointers.find(pointerId);
  return it != state->pointers.end() ? &it->second.data : nullptr;
}

bool EventSystem::Enabled() { return State().enabled; }
// While disabled, Process consumes no edges: a pointer that was down before and lifted meanwhile
// gets its release on the first pass after enabling.
void EventSystem::SetEnabled(bool enabled) { State().enabled = enabled; }
int EventSystem::PixelDragThreshold() { return State().dragThreshold; }
// The threshold is squared in ProcessDrag, so a negative value would act like its positive
// counterpart. At 0 a drag begins in the same pass as the press.
void EventSystem::SetPixelDragThreshold(int pixels) { State().dragThreshold = std::max(pixels, 0); }

Ref<SceneObject> EventSystem::CurrentSelectedGameObject() { return State().selected; }

void EventSystem::SetSelectedGameObject(const Ref<SceneObject>& selected) {
  auto& state = State();
  if (selected == state.selected && static_cast<bool>(selected)) return;
  Ref<SceneObject> old = state.selected;
  // Stored before the handlers are called, so OnDeselect already reads the new selection; the old
  // one is kept in a copy to receive the call.
  state.selected = selected;
  ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace Engine
