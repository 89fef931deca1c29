#pragma once
#include "engine/core/transform.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/drag/draggable.hpp"
#include "visualflow/drag/header_graphic.hpp"
#include "visualflow/drag/selection_subscriptions.hpp"

namespace VisualFlow::Drag {

// Drag a copy of an item (this step's own object, moved by the Draggable on it and selected by
// the touch library itself) into a world area. While held, the resting item (targetTransform) is
// hidden and the header shown; the header's pivot is the point tested against the area. A
// release inside completes: completeDrag starts, completedEvent is raised, the area is taken at
// that point and the copy switches off. A release outside restores the item with a 0.4 s pop
// from zero to its start scale, puts the copy back, starts endDragAction and raises endDrag.
// A cancellation of the wait is absorbed; other failures pass up after the handlers are removed.
class DragToWorld : public Actions::VisualAction, public Actions::IMechanic {
 public:
  static constexpr float kPopSeconds = 0.4f;

  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<BaseHeaderGraphic> headerGraphic;
  Engine::Ref<Areas::BaseArea> targetArea;
  Engine::Ref<Actions::VisualAction> startDragAction;
  Engine::Ref<Actions::VisualAction> endDragAction;
  Engine::TemplateEvent<> startDrag;
  Engine::TemplateEvent<> completedEvent;
  Engine::TemplateEvent<> endDrag;
  Engine::Ref<Actions::VisualAction> completeDrag;
  // Run-time state.
  bool complete = false;
  Engine::Ref<Engine::Transform> trans;
  Engine::Vector3 startingPos{0.0f};
  Engine::Vector3 startingScale{1.0f};
  Engine::Ref<Draggable> draggable;
  bool inside = false;
  Engine::Vector2 checkPos{0.0f};
  Engine::CancellationToken cancellationToken;

  // For template bindings.
  void SetCompleted(bool isCompleted) { complete = isCompleted; }

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  void OnSelected(Engine::Finger* finger);
  void OnDeselected();
  void OnFingerUpdate(Engine::Finger& finger);
  void OnFingerUp(Engine::Finger& finger);
  void Unsubscribe() { subscriptions_.Remove(); }

  SelectionSubscriptions subscriptions_;
};

}  // namespace VisualFlow::Drag
