/*
 * Runs a starting action to its end under the component's own token, which is how Cancel reaches a
 * running tree.
 */
#include "visualflow/timelines/timeline.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace VisualFlow::Timelines {

Engine::Task<> Timeline::Play() { co_await startingAction->Execute(tokenSource.Token()); }

Engine::Task<> TimelineReset::PlayResets() {
  // The name is read before the log call, so a missing action fails without a log line.
  Engine::Log::Info("timeline reset + " + startingActions->GetSceneObject().Name());
  co_await startingActions->Execute(tokenSource.Token());
}

}  // namespace VisualFlow::Timelines
