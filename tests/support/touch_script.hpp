#pragma once
#include <map>

#include "engine/math/vector.hpp"

namespace TestSupport {

// Drives fingers frame by frame: press, move and release, then Step injects every held finger and
// runs one frame on the simulated clock.
class FingerScript {
 public:
  FingerScript& Press(int index, const Engine::Vector2& screen);
  FingerScript& Move(int index, const Engine::Vector2& screen);
  // Lifted at its current position in the next step.
  FingerScript& Release(int index);
  // One frame.
  FingerScript& Step(float dt = 1.0f / 60.0f);
  // Frames of dt while the fingers stay where they are.
  FingerScript& Hold(int frames, float dt = 1.0f / 60.0f);
  // Moves a finger in `frames` equal steps, one frame each.
  FingerScript& Drag(int index, const Engine::Vector2& to, int frames, float dt = 1.0f / 60.0f);
  bool IsHeld(int index) const { return held_.count(index) != 0; }

 private:
  std::map<int, Engine::Vector2> held_;
  std::map<int, Engine::Vector2> releasing_;
};

}  // namespace TestSupport
