#pragma once
#include <cstdint>

namespace VisualFlow {

// An axis of movement.
enum class Orientation : int32_t { Vertical = 0, Horizontal = 1 };

}  // namespace VisualFlow
