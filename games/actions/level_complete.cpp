/*
 * Broadcasts the level-win key synchronously, then reaches co_return without suspending, so
 * listeners run before the step completes.
 */
#include "games/actions/level_complete.hpp"

#include "kel/event_system/messenger.hpp"

namespace Games::Actions {

Engine::Task<> LevelComplete::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Kel::EventSystem::Messenger::Broadcast(Kel::EventSystem::EventKey::LevelWin);
  co_return;
}

}  // namespace Games::Actions
