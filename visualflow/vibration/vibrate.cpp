/*
 * Ends the step at once by returning an already completed task.
 */
#include "visualflow/vibration/vibrate.hpp"

namespace VisualFlow::Vibration {

Engine::Task<> Vibrate::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  return Engine::Task<>::CompletedTask();
}

}  // namespace VisualFlow::Vibration
