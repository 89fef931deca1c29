/*
 * Drives one level from start request to result by stepping engine frames itself. The result is
 * read from the scene's running counters, compared with a copy taken before the request.
 */
#include "games/game_scene/scene_level_play.hpp"

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/time.hpp"
#include "kel/event_system/messenger.hpp"

namespace Games {

SceneLevelOutcome PlayLevelThroughScene(GameScene& scene, const LevelRuntime& level, bool premium,
                                        const SceneLevelPlayOptions& options) {
  using Kel::EventSystem::Messenger;
  SceneLevelOutcome outcome;
  // Taken before the broadcast, whose handlers may already count. The totals run on between plays,
  // so 3 wins before and 4 now means this play was won.
  const GameScene::Counters before = scene.Stats();
  const double start = Engine::Time::UnscaledElapsed();
  try {
    Messenger::Broadcast<int>(premium ? "playpremiumlevel" : "playlv", level.Order());
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("[PlayLevelThroughScene] the start request failed: ") + e.what());
    return outcome;
  }
  // Bound by reference and read again on each pass, so a step's changes show without another call.
  const auto& now = scene.Stats();
  for (;;) {
    // Wins and failures are tested before the pending start, otherwise a start that ended with a
    // win would be reported as ScriptEnded.
    if (now.wins > before.wins) {
      outcome.end = SceneLevelOutcome::End::Won;
      break;
    }
    if (now.failures > before.failures) {
      outcome.end = SceneLevelOutcome::End::Failed;
      break;
    }
    if (!scene.IsStartPending()) {
      outcome.end =
          now.starts > before.starts ? SceneLevelOutcome::End::ScriptEnded : SceneLevelOutcome::End::NotStarted;
      break;
    }
    // Tested before stepping, so a limit of 0 with the start still pending times out at 0 frames.
    if (Engine::Time::UnscaledElapsed() - start >= options.timeLimitSeconds) {
      outcome.end = SceneLevelOutcome::End::TimedOut;
      Engine::Log::Warning("[PlayLevelThroughScene] level " + std::to_string(level.Order()) +
                           " still running at the time limit; cleared");
      Messenger::Broadcast<>("clearlv");
      break;
    }
    if (options.beforeFrame) options.beforeFrame(outcome.frames);
    Engine::Player::Step(options.frameSeconds);
    ++outcome.frames;
  }
  outcome.seconds = Engine::Time::UnscaledElapsed() - start;
  return outcome;
}

}  // namespace Games
