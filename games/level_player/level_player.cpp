#include "games/level_player/level_player.hpp"

namespace Games {

Engine::Task<> LevelPlayer::Play() {
  // Hold the timeline for the whole play: the level may be despawned while its script runs.
  auto script = timeline.Lock();
  if (!script) throw Engine::NullReferenceException("LevelPlayer.timeline is missing");
  co_await script->Play();
}

void LevelPlayer::Cancel() {
  if (auto script = timeline.Lock()) script->Cancel();
}

void LevelPlayer::StartPlay() { Play().Forget(); }

}  // namespace Games
