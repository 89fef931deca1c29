#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/task.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace Games {

// The handle through which the game runs one level's script. It knows nothing of winning or
// losing: the level's own steps announce those on the event hub. Whether the level runs, ended or
// was cancelled lives in the timeline and its steps.
class LevelPlayer : public Engine::Component {
 public:
  // Ends as the timeline's play ends (normally, failed or cancelled). A template without a
  // timeline fails it with NullReferenceException.
  Engine::Task<> Play();
  // Final for this instance: the timeline's token source is never renewed.
  void Cancel();
  // Fire and forget; a failure reaches only the unobserved-task log line.
  void StartPlay();

  // Borrowed: the level's script root on the same template.
  Engine::Ref<VisualFlow::Timelines::Timeline> timeline;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games
