#pragma once
#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

class Camera;

// One touch (or the mouse, with a negative index) as the touch system sees it this frame. Screen
// positions are pixels from the lower-left corner. A finger lives from the frame it went down to
// the frame it went up (Up() true in that last frame), then it is dropped.
class Finger {
 public:
  int Index() const { return index; }
  bool IsMouse() const { return index < 0; }

  // Touching the screen this frame.
  bool Set() const { return set; }
  // Went down this frame.
  bool Down() const { return set && !lastSet; }
  // Went up this frame.
  bool Up() const { return !set && lastSet; }
  // Released this frame as a tap (quick and short) or a swipe (far enough).
  bool Tap() const { return tap; }
  bool Swipe() const { return swipe; }
  // Taps in a row on this index, counting this one (0 until the first tap).
  int TapCount() const { return tapCount; }
  // Unscaled seconds since the finger went down.
  float Age() const { return age; }
  bool IsOverGui() const { return isOverGui; }
  bool StartedOverGui() const { return startedOverGui; }

  const Vector2& ScreenPosition() const { return screenPosition; }
  const Vector2& StartScreenPosition() const { return startScreenPosition; }
  const Vector2& LastScreenPosition() const { return lastScreenPosition; }
  Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
  // From touch-down to now (to the release point in the up frame).
  Vector2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }

  // World point `distance` in front of the camera under the finger (null camera: the main camera;
  // none at all: the origin).
  Vector3 GetWorldPosition(float distance, const Camera* camera = nullptr) const;
  Vector3 GetLastWorldPosition(float distance, const Camera* camera = nullptr) const;
  Vector3 GetStartWorldPosition(float distance, const Camera* camera = nullptr) const;
  Vector3 GetWorldDelta(float distance, const Camera* camera = nullptr) const;

  // State, written by the touch system.
  int index = 0;
  uint64_t serial = 0;  // unique per touch, so a later finger with the same index is told apart
  bool set = false;
  bool lastSet = false;
  bool tap = false;
  bool swipe = false;
  int tapCount = 0;
  float age = 0.0f;
  float maxSwipeDistance = 0.0f;  // furthest scaled distance from the start so far
  bool isOverGui = false;
  bool startedOverGui = false;
  Vector2 screenPosition{0.0f};
  Vector2 startScreenPosition{0.0f};
  Vector2 lastScreenPosition{0.0f};
};

}  // namespace Engine
