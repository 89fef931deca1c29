#pragma once
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/axis_drags/axis_drag_math.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics::AxisDrags {

// While the player holds `selectable` and moves the finger in one of `dragDirections`, the
// object advances straight toward `target` at `speed` world units per second of moving updates
// (the direction only gates it). Completes once within kArrived of the target; the advanced
// position carries over to later runs.
class MultipleDirectionDrag : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kArrived = 0.1f;

  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> moveObject;
  Engine::Ref<Engine::Transform> target;
  std::vector<DragDirection> dragDirections;
  float speed = 0.2f;
  std::string dragSound;
  bool completed = false;
  Engine::Vector3 previousFingerPosition{0.0f};
  Engine::Vector3 currentFingerPosition{0.0f};

  bool CheckDragDirection(DragDirection direction) const;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// While `interactor`'s position lies inside `interactTarget`, every finger update counts the
// frame time and creeps `trasformTarget` toward `moveTarget` at 1 / `holdTarget` units per
// second; the step completes when the press has lasted `holdTarget` seconds (on time, not on
// arrival). Lifting a finger restarts the count; `completed` is never reset.
class HoldToMoveTarget : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> interactor;
  Engine::Ref<VisualFlow::Areas::BaseArea> interactTarget;
  float holdTarget = 1.0f;
  Engine::Ref<Engine::Transform> trasformTarget;
  Engine::Ref<Engine::Transform> moveTarget;
  std::string pickSound;
  std::string completeSound;
  float holdTime = 0.0f;
  bool completed = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

}  // namespace Games::Mechanics::AxisDrags
