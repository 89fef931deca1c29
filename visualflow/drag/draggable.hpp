#pragma once
#include "engine/math/vector.hpp"
#include "engine/touch/drag_translate.hpp"

namespace VisualFlow::Drag {

// The touch library's drag movement with soft axis locks: after each frame's drag step a locked
// axis is pulled back toward its starting value, the whole correction moving the object at most
// kPullBackSpeed world units per second along the straight line to the corrected point.
class Draggable : public Engine::DragTranslate {
 public:
  static constexpr float kPullBackSpeed = 150.0f;

  bool LockX = false;
  bool LockY = false;
  // The object's world position when the component was created.
  Engine::Vector3 startingPos{0.0f};

 protected:
  void Awake() override;
  void OnAfterTranslate() override;
};

}  // namespace VisualFlow::Drag
