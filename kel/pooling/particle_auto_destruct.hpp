#pragma once
#include "engine/core/component.hpp"

namespace Kel::Pooling {

// Hands its particle-effect object back to the pool service once the effect has run for its
// duration. The count restarts whenever the object is switched off, so a reused effect plays in
// full each time.
class ParticleAutoDestruct : public Engine::Component {
 public:
  float duration = 0.0f;
  bool unscaledTime = false;

  // The longest main duration of the particle systems on this object and below; false (logged)
  // when there is none.
  bool CalculateDuration();
  float Counter() const { return counter_; }

 protected:
  void Update() override;
  void OnDisable() override { counter_ = 0.0f; }

 private:
  float counter_ = 0.0f;
};

}  // namespace Kel::Pooling
