#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/math/vector.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/drag/base_drag.hpp"
#include "visualflow/orientation.hpp"

namespace VisualFlow::Drag {

// Drop the item inside targetArea. Only the item's position at the last update counts (while the
// area is switched off the last answer stands). A release outside plays endMusic and fails the
// try (the step keeps waiting); a release inside completes, raises OnDragComplete, pulses,
// disables the item's own 3D box collider and, with canSnap, plays nameMusic and tweens the item
// to the area's position + offSet over tweenDuration (nothing waits for the snap).
class DragIn : public BaseDrag, public Actions::IPathHint {
 public:
  Engine::Ref<Areas::BaseArea> targetArea;
  bool canSnap = false;
  std::string nameMusic;
  std::string startMusic;
  std::string endMusic;
  float tweenDuration = 0.0f;
  Engine::Vector3 offSet{0.0f};
  bool inside = false;
  Engine::Event<> OnDragComplete;
  std::vector<Engine::Vector3> path;  // "Path" in data

  std::vector<Engine::Vector3> Path() const override { return path; }
  void SetPath(std::vector<Engine::Vector3> points) { path = std::move(points); }

 protected:
  void OnDragStart() override;
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;
};

// Slide the item along one axis into targetArea: Vertical locks the draggable's x, Horizontal its
// y. The step completes (and raises OnSwipeComplete) at the first update that finds the item
// inside, finger still down; a release short of that tweens the item back to its start at depth
// 0 (0.3 s, out-back). With checkTargetOnFingerUp the entry is noted but completes nothing.
class DragLockAxis : public BaseDrag, public Actions::IPathHint {
 public:
  static constexpr float kReturnSeconds = 0.3f;

  Engine::Ref<Areas::BaseArea> targetArea;
  Orientation orientation = Orientation::Vertical;
  bool checkTargetOnFingerUp = false;
  Engine::Event<> OnSwipeComplete;
  bool inside = false;
  Engine::Vector2 startPos{0.0f};
  std::vector<Engine::Vector3> path;  // the item's start and the area's centre, taken at creation

  std::vector<Engine::Vector3> Path() const override { return path; }
  void SetPath(std::vector<Engine::Vector3> points) { path = std::move(points); }

 protected:
  Engine::Task<> OnInitializing() override;
  void OnDragStart() override {}
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;
};

// Drag the item out of escapeArea: a release outside completes and plays snapMusic, one inside
// plays endMusic only (dragFailed never runs). While the area is off, `outside` keeps its value.
class DragOut : public BaseDrag {
 public:
  Engine::Ref<Areas::BaseArea> escapeArea;
  bool outside = false;
  std::string snapMusic;
  std::string startMusic;
  std::string endMusic;

 protected:
  void OnDragStart() override;
  void OnDragUpdate(Engine::Finger& finger) override;
  void OnDragEnd(Engine::Finger& finger) override;
};

}  // namespace VisualFlow::Drag
