#pragma once
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace VisualFlow::Hints {

// The pointer a hint shows on screen.
class BaseHintGraphic : public Engine::Component {
 public:
  virtual void SetActive(bool active) = 0;
  virtual void SetColor(const Engine::Color& color) = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace VisualFlow::Hints
