/*
 * Describes the two timeline components to the type registry, each with its starting action, a
 * call that starts the run and a call that cancels it.
 */
#include "visualflow/timelines/register_timeline_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace VisualFlow::Timelines {

void RegisterTimelineTypes(Engine::TypeRegistry& r) {
  // Template calls cannot await: a template-started run is fire and forget.
  r.Register<Timeline>("VisualFlow.Timelines.Timeline")
      .Base<Engine::Component>()
      .Field("startingAction", &Timeline::startingAction)
      .Function("Play", [](Timeline& timeline) { timeline.Play().Forget(); })
      .Method("Cancel", &Timeline::Cancel);
  // PlayResets returns a task and needs the lambda to let it go with Forget, while Cancel returns
  // nothing and is bound directly.
  r.Register<TimelineReset>("VisualFlow.Timelines.TimelineReset")
      .Base<Engine::Component>()
      .Field("startingActions", &TimelineReset::startingActions)
      .Function("PlayResets", [](TimelineReset& timeline) { timeline.PlayResets().Forget(); })
      .Method("Cancel", &TimelineReset::Cancel);
}

}  // namespace VisualFlow::Timelines
