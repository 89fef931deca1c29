/*
 * Plays the part of the player on the home, win and lose screens through messages. Showing home
 * leads to "playlv"; "lvcomplete" or "lvfalse" then brings up the win or lose presenter, which
 * after a pause hides itself and broadcasts the message for the next or the same level. Each
 * OnShow starts a detached coroutine that holds its presenter and, after its wait, acts only if
 * the screen is still showing.
 */
#include "games/presenter/stand_in_screens.hpp"

#include <exception>
#include <string>

#include "engine/core/log.hpp"
#include "engine/tasks/async.hpp"
#include "kel/event_system/messenger.hpp"

namespace Games {

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;

void Say(const char* presenter, const std::string& what) {
  Engine::Log::Info(std::string("[") + presenter + "] " + what);
}

constexpr const char* kHome = "HomeViewPresenter";
constexpr const char* kWin = "WinViewPresenter";
constexpr const char* kLose = "LoseViewPresenter";

// Awaits a stand-in's own task; a failure is logged, never thrown at the frame loop.
Engine::Task<> Logged(Engine::Task<> task, const char* presenter) {
  try {
    co_await task;
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[") + presenter + "] could not go on: " + error.what());
  }
}

// For OnShow, which cannot await: the task runs detached, and the Logged wrapper takes a
// std::exception that would otherwise have no one to receive it.
void RunOnItsOwn(Engine::Task<> task, const char* presenter) { Logged(std::move(task), presenter).Forget(); }

}  // namespace

StandInHomeViewPresenter::StandInHomeViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                                                   const Engine::Ref<Engine::Transform>& transform,
                                                   std::shared_ptr<GameData> gameData)
    : HomeViewPresenter(scenePresenter, transform), gameData_(std::move(gameData)) {}

void StandInHomeViewPresenter::OnShow() {
  Say(kHome, "Show");
  if (!gameData_) {
    Engine::Log::Error("[HomeViewPresenter] No player record: no level is started");
    return;
  }
  const int order = gameData_->CurrentLevelOrder();
  // Breaks the loop of a level that fails and brings home back. With order 3, the first show
  // starts level 3, a second show at 3 stops here, and a show at 4 starts level 4. The field
  // begins at 0, below the first catalogue order of 1, so the first real level passes.
  if (order == lastStartedOrder_) {
    Engine::Log::Error("[HomeViewPresenter] Level " + std::to_string(order) +
                       " did not start; the home screen stays up instead of retrying it");
    return;
  }
  // Stored before the task runs, so the order counts as tried even when the start fails later.
  lastStartedOrder_ = order;
  RunOnItsOwn(StartCurrentLevel(order), kHome);
}

void StandInHomeViewPresenter::OnHide() { Say(kHome, "Hide"); }

Engine::Task<> StandInHomeViewPresenter::StartCurrentLevel(int order) {
  const auto self = shared_from_this();
  // Out of the show (which runs inside the scene's entry), as a press would come.
  co_await Engine::Async::Delay(0.0);
  // Something else may have hidden the screen during the wait; then no level is started.
  if (!IsShowing()) co_return;
  // Hides before the broadcast, so a handler that shows home again during it is not undone by a
  // later Hide.
  Hide();
  Say(kHome, "playlv " + std::to_string(order));
  Messenger::Broadcast<int>("playlv", order);
}

StandInWinViewPresenter::StandInWinViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                                                 const Engine::Ref<Engine::Transform>& transform,
                                                 std::shared_ptr<GameData> gameData)
    : WinViewPresenter(scenePresenter, transform), gameData_(std::move(gameData)) {}

void StandInWinViewPresenter::AddViews() {
  // The listener is given a weak pointer, which by itself keeps no presenter alive.
  // shared_from_this needs an object already owned by a shared_ptr, so this cannot be done in the
  // constructor.
  const std::weak_ptr<StandInWinViewPresenter> self =
      std::static_pointer_cast<StandInWinViewPresenter>(shared_from_this());
  Messenger::AddListener<>("lvcomplete", Callback<>(self, &StandInWinViewPresenter::OnLevelComplete));
}

void StandInWinViewPresenter::OnLevelComplete() {
  // A repeated message while the screen is up is dropped, so it cannot start a second GoOn and
  // with it a second level.
  if (IsShowing()) return;
  Show();
}

void StandInWinViewPresenter::OnShow() {
  Say(kWin, "Show");
  RunOnItsOwn(GoOn(), kWin);
}

void StandInWinViewPresenter::OnHide() { Say(kWin, "Hide"); }

// The premium flag and the level order are both read after the pause, so the values at that moment
// decide, not those at the show. Without a player record the screen still hides, but nothing is
// broadcast.
Engine::Task<> StandInWinViewPresenter::GoOn() {
  const auto self = shared_from_this();
  co_await Engine::Async::Delay(kStandInScreenSeconds);
  if (!IsShowing()) co_return;
  Hide();
  if (!gameData_) {
    Engine::Log::Error("[WinViewPresenter] No player record: no next level is started");
    co_return;
  }
  if (isPremiumLevel_) {
    Say(kWin, "playpremiumlevel " + std::to_string(gameData_->CurrentPremiumLevelOrder()));
    Messenger::Broadcast<int>("playpremiumlevel", gameData_->CurrentPremiumLevelOrder());
  } else {
    Say(kWin, "playlv " + std::to_string(gameData_->CurrentLevelOrder()));
    Messenger::Broadcast<int>("playlv", gameData_->CurrentLevelOrder());
  }
}

void StandInLoseViewPresenter::AddViews() {
  const std::weak_ptr<StandInLoseViewPresenter> self =
      std::static_pointer_cast<StandInLoseViewPresenter>(shared_from_this());
  Messenger::AddListener<>("lvfalse", Callback<>(self, &StandInLoseViewPresenter::OnLevelFailed));
}

// The same guard as on the win screen: one failure leads to one replay.
void StandInLoseViewPresenter::OnLevelFailed() {
  if (IsShowing()) return;
  Show();
}

void StandInLoseViewPresenter::OnShow() {
  Say(kLose, "Show");
  RunOnItsOwn(GoOn(), kLose);
}

void StandInLoseViewPresenter::OnHide() { Say(kLose, "Hide"); }

Engine::Task<> StandInLoseViewPresenter::GoOn() {
  const auto self = shared_from_this();
  co_await Engine::Async::Delay(kStandInScreenSeconds);
  if (!IsShowing()) co_return;
  Hide();
  Say(kLose, "playAgain");
  // The message carries no order, which is why this presenter needs no GameData.
  Messenger::Broadcast<>("playAgain");
}

}  // namespace Games
