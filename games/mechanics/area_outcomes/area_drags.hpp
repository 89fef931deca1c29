#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/movement/tween_movement.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/drag/base_drag.hpp"

namespace Games::Mechanics {

// Drops judged by where the object is; moving it is another component's business.

// At every finger up (any finger) the object's position is tested against the active areas of
// `targetAreas`, in order. Without a path mover every active area holding it is used up
// (switched off) and the step completes. With one, the first such area hands the mover its own
// waypoints (a copy: the area keeps its list for a later drop) and the step completes once the
// object has had time to travel them, when that area is used up. Every finger down plays
// `pickSound`. Completion is never reset.
class DragInMultipleTargets : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<Engine::TouchSelectable> selectable;
  std::vector<Engine::Ref<VisualFlow::Areas::BaseArea>> targetAreas;
  Engine::Ref<MoveInPath> moveInPath;
  std::string pickSound;
  bool moving = false;
  bool complete = false;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine DelayComplete(Engine::Ref<VisualFlow::Areas::BaseArea> area);
};

// Drag the object out of `targetArea`: a release outside completes the step and retires the drag
// (its handlers go and the object can no longer be picked), then plays `completeSound`. A release
// inside does nothing.
class DragOutOfArea : public VisualFlow::Drag::BaseDrag {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> targetArea;
  std::string pickSound;
  std::string completeSound;
  bool inside = false;

 protected:
  void OnDragStart() override;
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;
};

// Rub the held object against a target: every moving drag update with `interactor` inside
// `interactTarget` adds the frame time; `interactedObj` slides from where it stood at creation to
// `interactedObjEndPos` with the progress, `targetRenderer` takes `targetLayer` once past 60 %,
// and at full time the step completes with the object still held. The time is never reset. With
// `returnOnRelease`, a release before the step has ended sends the object back (0.5 s).
class DragToInteract : public VisualFlow::Drag::BaseDrag {
 public:
  static constexpr float kLayerChangeProgress = 0.6f;
  static constexpr float kReturnSeconds = 0.5f;

  Engine::Ref<VisualFlow::Areas::BaseArea> interactor;
  Engine::Ref<VisualFlow::Areas::BaseArea> interactTarget;
  Engine::Ref<Engine::SceneObject> interactedObj;
  Engine::Ref<Engine::SpriteRenderer> targetRenderer;
  int targetLayer = 0;
  Engine::Ref<Engine::Transform> interactedObjEndPos;
  float timeToInteract = 0.0f;
  bool returnOnRelease = false;
  Engine::Ref<Engine::Transform> dragTargetDefaultPos;
  std::string pickSound;
  std::string dragSound;
  std::string completeSound;
  Engine::Vector3 interactedObjFirstPos{0.0f};
  bool changedLayer = false;
  float interactedTime = 0.0f;
  float progress = 0.0f;

 protected:
  Engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;

 private:
  void ChangeLayer();
  void MoveObject(float value);
};

}  // namespace Games::Mechanics
