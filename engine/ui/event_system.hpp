#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

class Graphic;
class GraphicRaycaster;

// One pointer hit on a UI graphic.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<Graphic> graphic;
  Vector2 screenPosition{0.0f};
  int sortingLayer = 0;
  int sortingOrder = 0;
  int depth = 0;
  bool IsValid() const { return static_cast<bool>(gameObject); }
};

enum class InputButton { Left, Right, Middle };

// What a pointer handler is told: where the pointer is, where it went down, and which objects
// it entered, pressed and drags.
struct PointerEventData {
  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position{0.0f};
  Vector2 delta{0.0f};
  Vector2 pressPosition{0.0f};
  int clickCount = 0;
  float clickTime = 0.0f;  // unscaled seconds of the last press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;
  Ref<SceneObject> rawPointerPress;
  Ref<SceneObject> lastPress;
  Ref<SceneObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<SceneObject>> hovered;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

// Handler interfaces. A component implements any of them; the event goes to the components of the
// first object up the parent chain (from the object hit) that has an active, enabled handler.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& data) = 0;
};
// Selection follows presses: the pressed object's select handler becomes the selected object.
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {

// The active, enabled handlers of type H on the object (not its parents).
template <class H>
std::vector<Ref<H>> Handlers(const Ref<SceneObject>& target) {
  std::vector<Ref<H>> out;
  SceneObject* object = target.TryGet();
  if (!object) return out;
  for (auto& h : object->GetComponents<H>()) {
    auto* component = dynamic_cast<Component*>(h.ObjectUnchecked());
    if (component && component->IsActiveAndEnabled()) out.push_back(h);
  }
  return out;
}

// Calls f on each handler of type H on the target; exceptions are logged and do not stop the
// others. True when there was at least one handler. Each handler is held for its call, so one
// that destroys itself or its object at once returns on valid memory.
template <class H, class F>
bool Execute(const Ref<SceneObject>& target, F&& f) {
  auto handlers = Handlers<H>(target);
  for (auto& h : handlers) {
    const std::shared_ptr<H> held = h.Lock();
    if (!held) continue;
    try {
      f(*held);
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
  return !handlers.empty();
}

// The first object from start up the parent chain with a handler of type H (null when none).
template <class H>
Ref<SceneObject> GetEventHandler(const Ref<SceneObject>& start) {
  for (SceneObject* o = start.TryGet(); o;) {
    if (!Handlers<H>(o->SelfRef()).empty()) return o->SelfRef();
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->GetSceneObject() : nullptr;
  }
  return {};
}

// Execute on the nearest handler object up the chain; returns that object (null when none).
template <class H, class F>
Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& start, F&& f) {
  Ref<SceneObject> target = GetEventHandler<H>(start);
  if (target) Execute<H>(target, std::forward<F>(f));
  return target;
}

}  // namespace ExecuteEvents

// Hit-tests the graphics of its own canvas (graphics whose nearest canvas carries this raycaster).
// Without an enabled raycaster a canvas takes no pointer input.
class GraphicRaycaster : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  // Hits of this raycaster's graphics at a screen point, topmost first.
  std::vector<RaycastResult> Raycast(const Vector2& screenPosition) const;
};

// The pointer side of the UI: takes pointer states (injected by tests or the backend, later routed
// from the touch layer) in the input stage of every frame, raycasts them against the canvases and
// sends enter/exit, down/up/click and drag events. All state is per engine.
class EventSystem {
 public:
  // Sets a pointer's state from now on (it stays as set until changed): its screen position and
  // whether it is down. Frames turn state changes into events: not down -> down is a press,
  // down -> not down a release (a touch pointer also leaves what it was over). A pointer that is
  // never down only hovers.
  static void InjectPointer(int pointerId, const Vector2& screenPosition, bool down);
  // Forgets a pointer; a pressed one is released at its last position first (next frame).
  static void RemovePointer(int pointerId);
  // Processes injected pointer states now (the input stage calls this every frame).
  static void Process();

  // Every UI hit at a screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);
  // Whether a screen point is over a raycast target of the UI.
  static bool IsPointerOverGameObject(const Vector2& screenPosition);
  // Whether the pointer is over UI as of the last processed frame.
  static bool IsPointerOverGameObject(int pointerId);
  // Data of a known pointer; null otherwise (valid until the next frame).
  static const PointerEventData* GetPointerData(int pointerId);

  static bool Enabled();
  static void SetEnabled(bool enabled);
  // Distance in pixels a pressed pointer moves before a drag starts.
  static int PixelDragThreshold();
  static void SetPixelDragThreshold(int pixels);
  // Seconds between presses that still count as one multi-click.
  static constexpr float kMultiClickTime = 0.3f;

  static Ref<SceneObject> CurrentSelectedGameObject();
  // Sends deselect to the old and select to the new object.
  static void SetSelectedGameObject(const Ref<SceneObject>& selected);
};

}  // namespace Engine
