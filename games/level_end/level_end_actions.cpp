#include "games/level_end/level_end_actions.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "kel/event_system/messenger.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games {

using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;

Engine::Task<> LevelLose::OnExecuting(Engine::CancellationToken /*cancellationToken*/) { co_return; }

Engine::Task<> PlayCompleteStage::OnExecuting(Engine::CancellationToken /*cancellationToken*/) { co_return; }

Engine::Task<> ShowPopupContinue::OnExecuting(Engine::CancellationToken /*cancellationToken*/) { co_return; }

bool WaitPlayAgain::Predicate() {
  Engine::Log::Info(std::string("Predicate") + (playAgain ? "True" : "False"));
  return playAgain;
}

namespace {

// Removes the run's listener on every way out of the run, a frame destroyed at teardown included.
struct ListenerLease {
  Kel::EventSystem::Callback<bool> listener;
  ~ListenerLease() { Messenger::RemoveListener(EventKey::PlayLevelAgain, listener); }
};

}  // namespace

Engine::Task<> WaitPlayAgain::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Bound weakly: a broadcast never reaches a destroyed step.
  auto self = std::static_pointer_cast<WaitPlayAgain>(SharedFromThis());
  ListenerLease lease{
      Kel::EventSystem::Callback<bool>(std::weak_ptr<WaitPlayAgain>(self), &WaitPlayAgain::CheckPlayAgain)};
  Messenger::AddListener(EventKey::PlayLevelAgain, lease.listener);
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return Predicate(); }, cancellationToken);
  // Held for the call: the replay may despawn what it started from.
  auto reset = choiceTrue.Lock();
  if (!reset) throw Engine::NullReferenceException("WaitPlayAgain.choiceTrue is missing");
  reset->PlayResets().Forget();
}

Engine::Task<> WaitPlayAgain::OnExit(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnExit(cancellationToken);
  playAgain = false;
}

}  // namespace Games
