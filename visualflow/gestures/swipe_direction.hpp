#pragma once
#include <cmath>
#include <cstdint>

#include "engine/math/vector.hpp"

namespace VisualFlow {

enum class SwipeDirection : int32_t { Up = 0, Down = 1, Right = 2, Left = 3 };

// Vertical only when |dy| > |dx|; a diagonal counts as horizontal and no movement as Left.
inline SwipeDirection SwipeDirectionOf(const Engine::Vector2& delta) {
  if (std::fabs(delta.y) > std::fabs(delta.x)) return delta.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
  return delta.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
}

}  // namespace VisualFlow
