#pragma once
#include "engine/math/vector.hpp"

namespace Engine {

// A transform's world pose as the physics world last saw it; while it stays the same the sync
// skips the pose's conversion to the plane.
struct WorldPoseCache {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool valid = false;
};

}  // namespace Engine
