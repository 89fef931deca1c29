/*
 * Hangs a finger script on the scene's own play loop through its per-frame callback, then turns
 * the way the play ended into a failure text. The scene decides when the play is over; the script
 * only supplies fingers and the time limit. The bundled variant loads the level's own script first
 * and returns a failed result when it cannot.
 */
#include "games/level_scripts/scene_scripted_play.hpp"

#include "engine/core/player.hpp"
#include "games/level_data/level_runtime.hpp"
#include "games/level_scripts/bundled_levels.hpp"

namespace Games::LevelScripts {

SceneScriptedResult PlayScriptedThroughScene(GameScene& scene, const LevelRuntime& level, const FingerScript& script,
                                             double settleSeconds) {
  SceneScriptedResult result;
  FingerScriptPlayer fingers(script);
  SceneLevelPlayOptions options;
  options.frameSeconds = script.FrameSeconds();
  // The limit is in game time: 600 frames of 1/60 s with 10 settling seconds allow about 20
  // seconds.
  options.timeLimitSeconds = static_cast<double>(script.FrameCount()) * script.FrameSeconds() + settleSeconds;
  options.beforeFrame = [&fingers, &result](int /*frame*/) {
    // The count stops once the script has run out, which is why the timeout message below uses it
    // instead of the outcome's frame count.
    if (fingers.InjectNextFrame()) ++result.scriptFrames;
  };
  result.outcome = PlayLevelThroughScene(scene, level, false, options);
  if (!fingers.Ended()) {
    // The level ended mid-script: lift what the script left down before anything else runs.
    fingers.LiftAll();
    // A lift only takes effect in the next frame, so one is stepped here before the caller goes
    // on.
    Engine::Player::Step(script.FrameSeconds());
  }
  using End = SceneLevelOutcome::End;
  const std::string at = " at frame " + std::to_string(result.outcome.frames);
  switch (result.outcome.end) {
    case End::Won:
      break;
    case End::Failed:
      result.failure = "failed" + at;
      break;
    case End::ScriptEnded:
      result.failure = "the level's script ended without a win" + at;
      break;
    case End::NotStarted:
      result.failure = "the level did not start (see the log)";
      break;
    case End::TimedOut:
      result.failure = "stuck at frame " + std::to_string(result.scriptFrames) + " (the finger script ended there)";
      break;
  }
  return result;
}

SceneScriptedResult PlayBundledLevelThroughScene(GameScene& scene, const LevelRuntime& level, double settleSeconds) {
  std::string error;
  auto script = FingerScript::Load(FingerScriptPathOf(level), error);
  if (!script) {
    SceneScriptedResult result;
    result.failure = error;
    return result;
  }
  return PlayScriptedThroughScene(scene, level, *script, settleSeconds);
}

}  // namespace Games::LevelScripts
