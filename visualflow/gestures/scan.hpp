#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/transform.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/drag/draggable.hpp"
#include "visualflow/drag/selection_subscriptions.hpp"

namespace VisualFlow::Gestures {

// Drag a scanner, spawned from the pool for each run under this step's object, and release it
// over `target`. The touch library selects the scanner; while selected, each finger update
// records whether the scanner's world x, y lie in the open target. A finger up releases it: inside
// completes (onCompleted, the area taken at checkPos, this step's object switched off with the
// scanner); outside puts this step's object back at its start (the scanner stays where it was
// dropped, so it can be taken again), starts endDragAction and raises endDrag. The scanner is
// never despawned. `complete` is not cleared between runs. A cancellation of the wait is
// absorbed; every way out removes the four subscriptions, and other failures pass up after that.
class Scan : public Actions::VisualAction, public Actions::IMechanic {
 public:
  Engine::Ref<Areas::BaseArea> target;
  Engine::Ref<Actions::VisualAction> startDragAction;
  Engine::Ref<Actions::VisualAction> endDragAction;
  std::shared_ptr<Engine::Template> scannerTemplate;
  Engine::Vector3 scannerStartingPosition{0.0f};
  Engine::TemplateEvent<> startDrag;
  Engine::TemplateEvent<> onCompleted;
  Engine::TemplateEvent<> endDrag;
  // Run-time state.
  bool complete = false;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> trans;
  Engine::Vector3 startingPos{0.0f};
  Engine::Ref<Drag::Draggable> draggable;
  bool inside = false;
  Engine::Vector2 checkPos{0.0f};
  Engine::CancellationToken cancellationToken;
  Engine::Ref<Engine::Transform> scannerTrans;

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  void CreateScanner();
  void OnSelected(Engine::Finger* finger);
  void OnDeselected();
  void OnFingerUpdate(Engine::Finger& finger);
  void OnFingerUp(Engine::Finger& finger);
  void Unsubscribe() { subscriptions_.Remove(); }

  Drag::SelectionSubscriptions subscriptions_;
};

}  // namespace VisualFlow::Gestures
