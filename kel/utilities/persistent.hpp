#pragma once
#include "engine/core/component.hpp"

namespace Kel::Utilities {

// Keeps its scene object alive across scene loads.
class Persistent : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }

 protected:
  void Awake() override;
};

}  // namespace Kel::Utilities
