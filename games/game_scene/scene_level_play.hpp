#pragma once
#include <functional>
#include <string>

#include "games/game_scene/game_scene.hpp"
#include "games/level_data/level_runtime.hpp"

namespace Games {

// How one level went when it was played through the game scene.
struct SceneLevelOutcome {
  enum class End {
    Won,          // the scene handled "lvwin"
    Failed,       // the scene reported the level failed ("lvfalse")
    ScriptEnded,  // the level's script ended without a win or a failure
    NotStarted,   // the order is not in the catalogue, or the template did not load or spawn
    TimedOut,     // still running at the time limit; the level was cleared ("clearlv")
  };
  End end = End::NotStarted;
  double seconds = 0.0;  // simulated seconds from the request to the end
  int frames = 0;

  bool Won() const { return end == End::Won; }
};

struct SceneLevelPlayOptions {
  float frameSeconds = 1.0f / 60.0f;  // the fixed delta of every stepped frame
  double timeLimitSeconds = 120.0;    // simulated (unscaled) time before the level is cleared
  // Runs before each stepped frame with the frame's index (from 0): where a player's recorded
  // fingers are reported. Empty: nobody touches the screen.
  std::function<void(int frame)> beforeFrame;
};

// Headless play of one catalogue row through an entered game scene, the road a player's tap
// takes: broadcasts "playlv" (or "playpremiumlevel") with the row's order, then steps engine
// frames of `frameSeconds` itself until the scene reports a win or a failure, the start ends
// without either (script ended, template missing), or the time limit passes. A level that won or
// failed is left on screen, as a player would see it; a timed-out one is cleared. Main thread,
// outside a frame; never throws (a failing handler is in the log).
SceneLevelOutcome PlayLevelThroughScene(GameScene& scene, const LevelRuntime& level, bool premium = false,
                                        const SceneLevelPlayOptions& options = {});

}  // namespace Games
