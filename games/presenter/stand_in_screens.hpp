#pragma once
#include <memory>

#include "engine/tasks/task.hpp"
#include "games/game_data/game_data.hpp"
#include "games/screens/screen_presenters.hpp"

// Stand-ins for the home, win and lose screens until the screens' own exist: no views, each show
// and hide logged as the logging presenters do ("[HomeViewPresenter] Show"), and each does the
// one thing a player would press on that screen, so the game plays on from level to level with
// nothing but the level's own touches. The game presenter builds them by default; a host or test
// that drives the levels itself puts the plain logging presenters in their place.
namespace Games {

// Seconds a stand-in win or lose screen stays up before it goes on (scaled game time).
inline constexpr double kStandInScreenSeconds = 1.0;

// When shown, starts the player's current level ("playlv" with GameData's CurrentLevelOrder) in
// the next frame and hides itself. A home shown again for the same order (that level's template
// could not be loaded or started) stays up, logged, so a broken level is not retried in a loop.
class StandInHomeViewPresenter final : public Screens::HomeViewPresenter {
 public:
  StandInHomeViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                           const Engine::Ref<Engine::Transform>& transform, std::shared_ptr<GameData> gameData);

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  Engine::Task<> StartCurrentLevel(int order);
  std::shared_ptr<GameData> gameData_;
  int lastStartedOrder_ = 0;
};

// Shows itself on "lvcomplete" (as the HUD would show the win screen) and, kStandInScreenSeconds
// later, hides and starts the level after the won one: "playlv" with CurrentLevelOrder, or
// "playpremiumlevel" with CurrentPremiumLevelOrder after a premium level.
class StandInWinViewPresenter final : public Screens::WinViewPresenter {
 public:
  StandInWinViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                          const Engine::Ref<Engine::Transform>& transform, std::shared_ptr<GameData> gameData);
  bool IsPremiumLevel() const override { return isPremiumLevel_; }
  void SetIsPremiumLevel(bool premium) override { isPremiumLevel_ = premium; }

 protected:
  void AddViews() override;
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  void OnLevelComplete();
  Engine::Task<> GoOn();
  std::shared_ptr<GameData> gameData_;
  bool isPremiumLevel_ = false;
};

// Shows itself on "lvfalse" and, kStandInScreenSeconds later, hides and replays the level
// ("playAgain").
class StandInLoseViewPresenter final : public Screens::LoseViewPresenter {
 public:
  using LoseViewPresenter::LoseViewPresenter;

 protected:
  void AddViews() override;
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  void OnLevelFailed();
  Engine::Task<> GoOn();
};

}  // namespace Games
