#pragma once
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/tween/ease.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::SceneObjects {

// Scales `target` (local scale) from startScale to endScale over `duration` seconds of game time
// and waits for the tween. A cancellation logs the error "Tween scale canceled" and completes at
// once, leaving the tween to run to its end; other failures of the tween are logged as exceptions
// and the step completes. A missing target fails the step.
class TweenScale : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 startScale{0.0f, 0.0f, 0.0f};
  Engine::Vector3 endScale{1.0f, 1.0f, 1.0f};
  Engine::Ease ease = Engine::Ease::Linear;
  float duration = 0.1f;
  // Puts the target at startScale already when the step is created.
  bool setStartValueOnInit = false;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::SceneObjects
