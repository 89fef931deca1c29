#pragma once
#include <vector>

#include "engine/math/vector.hpp"
#include "engine/touch/touch.hpp"
#include "visualflow/hints/base_hint.hpp"
#include "visualflow/hints/base_hint_graphic.hpp"

namespace VisualFlow::Hints {

// Moves its pointer along the hinted action's path (taken once, at creation, from its IPathHint)
// again and again until the hinted action is done. The looping tween belongs to the hint's own
// object: it dies with it and is killed on every way out of the run. While the run waits, a
// finger down anywhere hides the pointer and a finger up shows it again unless the hinted action
// is done. A cancellation ends the run quietly. An empty path fails the run at once, after the
// same clean-up, so no finger subscription outlives a failed run.
class ShowHintPath : public BaseHint {
 public:
  Engine::Ref<BaseHintGraphic> hintGraphic;
  float moveDuration = 1.0f;  // seconds of one pass along the whole path
  std::vector<Engine::Vector3> path;

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void Subscribe();
  void CleanUp();
  void SetGraphicActive(bool active);

  Engine::Touch::FingerEvent::Token downToken_ = 0;
  Engine::Touch::FingerEvent::Token upToken_ = 0;
};

}  // namespace VisualFlow::Hints
