#pragma once
#include "engine/math/vector.hpp"

namespace Games::Camera {

// Sorts a screen's shape (width over height, in single precision) into the named buckets the
// display-fit components use, or reduces it to small whole numbers.
struct AspectRatio {
  // The bucket of width / height as x:y, true for a ratio of 0.35 or more. A ratio below that, and
  // a screen with a dimension that is zero, negative or not finite, give false and 1:1.
  static bool GetAspectRatio(float width, float height, Engine::Vector2& ratio);

  // (a, b) with width / height ≈ a / b: the first b from 1 up for which f × b lies within two
  // decimals of a whole number. A screen with a dimension that is zero, negative or not finite,
  // or whose a would not fit an int, is logged and gives (0, 0). With `debug` the result is logged.
  static Engine::Vector2Int GetAspectRatio(float width, float height, bool debug = false);
  static Engine::Vector2Int GetAspectRatio(const Engine::Vector2& xy, bool debug = false) {
    return GetAspectRatio(xy.x, xy.y, debug);
  }
};

}  // namespace Games::Camera
