#pragma once
#include <cstdint>

#include "engine/core/transform.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_event.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/drag/draggable.hpp"
#include "visualflow/drag/header_graphic.hpp"

namespace VisualFlow::Drag {

// A step in which the player picks one item with a finger and drags it; subclasses decide what
// counts as success in the three hooks and call InvokeDragComplete, CompleteStillDraggable or
// InvokeDragFailed.
//
// A run subscribes the selectable's select/deselect events and the finger down, update and up
// events, waits (one poll per update) until `complete`, and then closes: select handlers off,
// selectable disabled, dragSucceed run and awaited, effect hidden, update and down handlers off.
// A cancellation or any other failure of the wait is absorbed, so the run completes; only
// dragSucceed can fail it. The up handler stays until Dispose, so an item still held when the
// step completed is released normally. A finger down picks the item when a 3D ray from the
// finger's world point along the step's forward axis (60 units, dragTargetLayerMask) first hits a
// collider on the item's own object.
class BaseDrag : public Actions::VisualAction, public Actions::IMechanic {
 public:
  static constexpr float kPickDistance = 60.0f;
  static constexpr const char* kHighlightFxResource = "Drag_HighlightFx";

  Engine::Ref<Engine::Transform> targetTransform;  // defaults to the draggable's transform
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Draggable> draggable;
  Engine::Ref<BaseHeaderGraphic> headerGraphic;
  Engine::TemplateEvent<> onStartDrag;
  Engine::TemplateEvent<> onEndDrag;
  Engine::Ref<Actions::VisualAction> startDragAction;
  Engine::Ref<Actions::VisualAction> endDragAction;
  Engine::Ref<Actions::VisualAction> dragFailed;
  Engine::Ref<Actions::VisualAction> dragSucceed;
  bool checkFx = false;
  int dragTargetLayerMask = -1;
  // Run-time state.
  bool isSelected = false;
  bool isDrag = false;
  Engine::Vector2 checkPos{0.0f};
  bool complete = false;
  Engine::CancellationToken token;
  Engine::Ref<Engine::Transform> dragFxTrans;
  // World points of the finger, whatever the names say.
  Engine::Vector3 prevScreenPosition{0.0f};
  Engine::Vector3 currentScreenPosition{0.0f};

  const Engine::Ref<Engine::Transform>& TargetTransform() const { return targetTransform; }
  const Engine::Ref<Draggable>& GetDraggable() const { return draggable; }
  bool Dragging() const { return dragging; }

  // The goal is met: ends the wait at the next poll and releases the item.
  void InvokeDragComplete();
  // The goal is met, but the item stays held until its finger lifts.
  void CompleteStillDraggable();
  // Keeps waiting and starts dragFailed (when set and not running).
  void InvokeDragFailed();

  void Dispose() override;

 protected:
  virtual void OnDragStart() = 0;
  virtual void OnDragUpdate(Engine::Finger& finger) = 0;
  virtual void OnDragEnd(Engine::Finger& finger) = 0;

  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

  // The finger moved since the previous update (by at least 1e-5 world units).
  bool dragging = false;

 private:
  void OnSelected(Engine::Finger* finger);
  void OnDeselected();
  void OnFingerDown(Engine::Finger& finger);
  void OnFingerUpdate(Engine::Finger& finger);
  void OnFingerUp(Engine::Finger& finger);

  void SubscribeSelection();
  void UnsubscribeSelection();
  void UnsubscribeFingerDown();
  void UnsubscribeFingerUpdate();
  void UnsubscribeFingerUp();
  void ShowFx(bool show);
  // Starts a side action without awaiting it, unless it is missing or already running.
  void StartAside(const Engine::Ref<Actions::VisualAction>& action);

  using Token = uint64_t;
  Token selectToken_ = 0;
  Token deselectToken_ = 0;
  Token downToken_ = 0;
  Token updateToken_ = 0;
  Token upToken_ = 0;
  // The selectable the select tokens belong to.
  Engine::Ref<Engine::TouchSelectable> subscribedSelectable_;
};

}  // namespace VisualFlow::Drag
