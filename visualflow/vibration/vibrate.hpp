#pragma once
#include <cstdint>

#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Vibration {

// A script step kept for the templates that hold it: it ends at once and gives no vibration,
// whatever `milliseconds` holds (level scripts pulse through the game's own haptic actions).
class Vibrate : public Actions::VisualAction {
 public:
  int32_t milliseconds = 100;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Vibration
