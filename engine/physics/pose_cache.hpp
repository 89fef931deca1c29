#pragma once
#include <cstdint>

#include "engine/math/vector.hpp"

namespace Engine {

// A transform's world pose as the physics world last saw it; while the transform's stamp shows no
// change since, the sync reads nothing of it, and while the pose is equal it skips the pose's
// conversion to the plane.
struct WorldPoseCache {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool valid = false;
  uint64_t stamp = 0;  // pose clock when it was taken (Transform::AdvancePoseClock)
};

}  // namespace Engine
