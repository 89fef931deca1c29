#pragma once
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/drag/draggable.hpp"
#include "visualflow/orientation.hpp"

namespace Games::Mechanics::AxisDrags {

// The player slides a handle (moved by its Draggable, one axis locked) between two limits; a
// second object follows a quadratic Bezier path at depth 0 and turns with the handle's progress.
// Any finger's release wins when the progress is within kProgressTolerance of `targetProgress`.
// `complete` is reset only at creation, so a won step ends at once when run again. The run's
// handlers go however it ends (a destroyed action included), so disposing has nothing left to remove.
class DragToMoveObjectInPath : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> dragTransform;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<VisualFlow::Drag::Draggable> dragTranslate;
  float targetProgress = 0.0f;
  Engine::Ref<Engine::Transform> moveObject;
  float moveObjectTargetRotation = 0.0f;
  VisualFlow::Orientation orientation = VisualFlow::Orientation::Vertical;
  float limitXRight = 0.0f;
  float limitXLeft = 0.0f;
  float limitYUpper = 0.0f;
  float limitYLower = 0.0f;
  Engine::Ref<Engine::Transform> point1;
  Engine::Ref<Engine::Transform> point2;
  Engine::Ref<Engine::Transform> point3;
  bool complete = false;
  float progress = 0.0f;

  static Engine::Vector2 Bezier(float t, const Engine::Vector2& p0, const Engine::Vector2& p1,
                                const Engine::Vector2& p2);

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

}  // namespace Games::Mechanics::AxisDrags
