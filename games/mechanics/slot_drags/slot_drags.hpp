#pragma once
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/drag/base_drag.hpp"

namespace Games::Mechanics {

// Where a slot drag will glide its object. Whether there is a target is its own flag, so a slot
// at the world origin is a target like any other; `dropPos` reads (0, 0) whenever there is none.
struct SlotDrop {
  Engine::Vector2 dropPos{0.0f};
  bool hasDropPos = false;

  void Set(const Engine::Vector2& position) {
    dropPos = position;
    hasDropPos = true;
  }
  void Clear() {
    dropPos = {0.0f, 0.0f};
    hasDropPos = false;
  }
};

// An object under 2D physics that the player drops into one of several slots. Picked by the touch
// layer's selection; while held, gravity lets go of it and its collider is off. Hovering over a
// free slot claims it for the object's label; the slot is a drop target only when its group is
// that label. A release over a collider with a drop target glides the object into it for good (the
// body is destroyed) and completes the step; any other release lets it fall again. The completion
// flag is never reset: after a snap, a further run ends at once.
class DragPhysicToMultiTarget : public VisualFlow::Actions::VisualAction, public VisualFlow::Actions::IMechanic {
 public:
  static constexpr float kSlotSearchLength = 5.0f;

  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Rigidbody2D> dragTargetRb;
  Engine::Ref<Engine::Collider2D> col;
  bool completedTrigger = false;
  float snapDuration = 0.0f;
  std::string startDragSound;
  std::string endDragSound;
  std::string nameMusic;
  int layerMask = -1;
  SlotDrop drop;
  float releaseGravity = 1.0f;
  bool isSnap = false;
  Engine::Ref<FindSortMatch::TargetArea> currentArea;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);
  void OnDragEnd(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine StartSnap();
};

// Drag an object over free slots: each free slot it passes over is claimed with its label (any
// group), and a release glides it to the last one claimed while still over it or over a slot held
// by another. The object can be picked again and moved on; a slot it left frees itself. Nothing
// here completes the run: it lasts until cancelled, unless a template sets a completion flag.
class DragWithMutilTarget : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kSlotSearchLength = 5.0f;
  static constexpr float kHeldScale = 1.05f;

  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Ref<Engine::TouchSelectable> selectable;
  float snapDuration = 0.0f;
  std::string nameMusic;
  int layerMask = -1;
  SlotDrop drop;
  bool playSound = false;
  bool complete = false;
  bool completedTrigger = false;
  bool isSnap = false;
  std::string objectLabel;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);
  void OnDragEnd(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine StartSnap();
};

// A free drag that only reports: `inside` is whether the object lay inside `targetArea` at the last
// drag update while the area was active (an inactive area leaves it as it was). Conditions read
// it; the step never completes itself, so it ends when its composite cancels it. Its hint path is
// the object's start and the area's centre, taken at creation.
class DragInWithoutSnap : public VisualFlow::Drag::BaseDrag, public VisualFlow::Actions::IPathHint {
 public:
  static constexpr float kHeldScale = 1.05f;

  Engine::Ref<VisualFlow::Areas::BaseArea> targetArea;
  bool inside = false;
  Engine::Ref<Engine::Transform> trans;
  bool isSnap = false;
  std::vector<Engine::Vector3> path;  // "Path" in data
  std::string endDragSound;
  std::string startDragSound;

  std::vector<Engine::Vector3> Path() const override { return path; }

 protected:
  Engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;
};

}  // namespace Games::Mechanics
