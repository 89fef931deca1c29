#pragma once
#include <vector>

namespace Engine {

enum class HapticImpact { Light, Medium, Heavy };

// The haptic-feedback plug-in: one impact pulse of three strengths. The stand-in gives no pulse;
// it records each one for tests and headless runs to read back.
class HapticFeedback {
 public:
  static void Impact(HapticImpact strength);
  static const std::vector<HapticImpact>& Calls();
  static void ClearCalls();
};

}  // namespace Engine
