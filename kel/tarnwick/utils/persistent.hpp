#pragma once
#include "engine/core/component.hpp"

namespace Tarnwick::Utils {

// Keeps its scene object alive across scene loads.
class Persistent : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }

 protected:
  void Awake() override;
};

}  // namespace Tarnwick::Utils
