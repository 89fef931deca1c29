#pragma once
#include <optional>
#include <string>

#include "engine/animation/legacy_animation.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/legacy/realtime_stopwatch.hpp"

namespace VisualFlow::Legacy {

// Marks the clip animName of legacyAnimation as legacy at creation; a run plays it with the wrap
// mode Loop when `loop`, else the clip's own, and ends at once. A missing component or clip is a
// NullReferenceException (at creation it is logged).
class PlayLegacyAnimation : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::LegacyAnimation> legacyAnimation;
  std::string animName;
  bool loop = false;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// As PlayLegacyAnimation, but without `loop` it forces a single play and waits, on a real-time
// stopwatch started anew each run, until the clip's length has passed: the wait runs on while the
// game is paused (time scale 0). With `loop` it ends at once. A cancellation ends it quietly.
class WaitLegacyAnimation : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::LegacyAnimation> legacyAnimation;
  std::string animName;
  bool loop = false;
  std::optional<RealtimeStopwatch> stopWatch;

  // True without a component; else whether the clip's length is within the stopwatch's whole
  // milliseconds. A missing clip is a NullReferenceException.
  bool IsAnimationComplete() const;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Legacy
