#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tasks/task.hpp"
#include "engine/touch/touch.hpp"
#include "games/ads/ad_types.hpp"
#include "games/game_scene/game_scene_context.hpp"
#include "games/hint/hint_player.hpp"
#include "games/leve_loaders/level_loader.hpp"
#include "games/level_data/level_runtime.hpp"
#include "games/level_player/level_player.hpp"
#include "games/mechanics/mechanic_initializer.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "visualflow/services/base_modal_dialog.hpp"

namespace Games::Screens {
class GameplayViewPresenter;
class NewModeTutorial;
}  // namespace Games::Screens

namespace Games {

// The controller of the game's one scene. Once entered (after the boot sequence) it answers the
// level events of the event hub for as long as the scene lives: it starts a level by its order
// in the normal or premium catalogue, spawns the level's template, sets up the HUD, runs the
// level's script through its LevelPlayer, replays, skips and clears levels, and turns wins,
// failures, revives and hints into progress, bus messages and screen signals.
//
// Starts are serialised: a start (or replay) that has not yet reached its level's play when
// another one begins stops at its next step, so two quick requests never leave two levels
// running. A level order the catalogue does not know stops the start before anything of the
// current level or the save is touched. A template that cannot be loaded is logged and the
// player is taken back to the home screen.
class GameScene : public Kel::SceneManagement::BaseSceneController {
 public:
  // What has been announced since the scene was entered; read by headless play.
  struct Counters {
    int starts = 0;         // LevelStarted published
    int wins = 0;           // "lvwin" handled
    int failures = 0;       // LevelFailed published (at most once per level run)
    int loadFailures = 0;   // templates that could not be loaded
    int missingLevels = 0;  // starts refused for an order the catalogue does not know
  };

  // Services to use in place of the framework context's (tests, hosts); set before Enter.
  void UseServices(GameSceneServices services);

  Engine::Task<> RequestAssets() override { co_return; }

  // How far the scene's entry has come: the boot behind the splash runs while Booting; Entered
  // once the listeners, loaders and home screen are up; Failed when the boot ended with an error.
  enum class Entry { NotEntered, Booting, Entered, Failed };
  Entry EntryState() const { return entry_; }

  const Counters& Stats() const { return counters_; }
  // True while a start or replay is pending, which lasts as long as the level's script runs.
  bool IsStartPending() const { return pendingStarts_ > 0; }
  const Engine::Ref<Engine::SceneObject>& LevelRoot() const { return levelRoot; }
  const std::shared_ptr<const LevelRuntime>& CurrentLevel() const { return currentLevel; }
  const std::shared_ptr<const LevelRuntime>& NextLevel() const { return nextLevel; }
  bool IsPremiumLevel() const { return isPremiumLevel; }
  const GameSceneServices& Services() const { return services_; }

  // The design's operations that nothing in the game calls; built with the class.
  void ShowLevelCompleteInterstitial();
  void UpdatePremiumLevelProgress();
  bool CheckPremiumLevel() const;
  Engine::Routine CollapsibleShow();
  void TryShowCollap();

 protected:
  void OnEnter() override;
  void OnDestroy() override;

 private:
  using LevelPtr = std::shared_ptr<const LevelRuntime>;

  Engine::Task<> EnterScene();
  void AddListeners();
  // The event-hub entries of the awaitable handlers: each starts its handler on its own.
  void OnPlayLevel(int levelOrder);
  void OnPlayPremiumLevel(int levelOrder);
  void OnPlayAgain();
  void OnHint();

  // The level road.
  Engine::Task<> PlayLevelHandler(int levelOrder);
  Engine::Task<> PlayPremiumLevelHandler(int levelOrder);
  Engine::Task<> LoadAndStartLevel(int levelOrder, bool isPremium);
  Engine::Task<> StartNewLevel(LevelPtr currentLevelRuntime, LevelPtr nextLevelRuntime, bool isPremium,
                               std::uint64_t generation);
  Engine::Task<> ProcessNewModeTutorial();
  Engine::Task<> PlayTutorial();
  // Spawns the loaded tutorial over the scene presenter, stretched over it; null (logged) when
  // there is no template, no pool or no tutorial component.
  std::shared_ptr<Screens::NewModeTutorial> SpawnTutorial(const Engine::Ref<Engine::Template>& asset);
  void CleanCurrentLevel();
  Engine::Task<> PlayAgain();
  void ClearLevelHandler();
  void SetProgressBar();
  void SetHearts();
  void StartTimer();
  void SetTimer();
  // Runs an awaitable handler on its own; its failure is logged, never passed to the sender.
  void RunOnItsOwn(Engine::Task<> handler, const char* name);
  bool IsLevelRootPresent() const;
  bool IsSuperseded(std::uint64_t generation, const char* step) const;
  void OnLoadFailed(const LevelRuntime& level, const std::string& why);

  // Outcomes.
  void LevelCompleteHandler();
  void UpdateLevelProgress();
  void ShowRate();
  void RateHandler(int star);
  void CloseRateHandler(Engine::Ref<VisualFlow::Services::BaseModalDialog> dialog);
  void ShowLevelComplete();
  void LevelFailedHandler();
  void ReviveHandler();
  void TurnOffTimerHandler();
  void SkipLevel();
  Engine::Task<> HintHandler();
  void InterstitialClosedHandler(Ads::AdPlacement placement);
  void InterstitialShowFailedHandler(Ads::AdPlacement placement, Ads::AdError error);

  // Small readers over the services.
  std::shared_ptr<Screens::GameplayViewPresenter> Hud() const;
  template <class T>
  std::shared_ptr<T> Presenter() const;
  std::shared_ptr<const RemoteLevel::ILevelRepository> Catalogue(bool premium) const;
  LeveLoaders::ILevelLoader* Loader(bool premium) const;
  void Save();
  bool ConfigFlag(std::string_view key, bool fallback) const;
  int ConfigInt(std::string_view key, int fallback) const;
  float ConfigFloat(std::string_view key, float fallback) const;

  Engine::Ref<Engine::SceneObject> levelRoot;
  Engine::Ref<LevelPlayer> levelPlayer;
  Engine::Ref<HintPlayer> hintPlayer;
  LevelPtr currentLevel;
  LevelPtr nextLevel;
  std::shared_ptr<IMechanicInitializer> mechanicInitializer;
  std::unique_ptr<LeveLoaders::ILevelLoader> levelLoader;
  std::unique_ptr<LeveLoaders::ILevelLoader> premiumLevelLoader;
  bool showInterstitial = false;
  bool isLevelCompleted = false;
  bool isTimerStarted = false;
  bool isPremiumLevel = false;

  GameSceneServices services_;
  bool servicesGiven_ = false;
  // The level on screen was taken off it already (despawned, still present until the frame ends).
  bool levelCleaned_ = true;
  // Bumped by every start and replay; a start whose number is no longer current stops.
  std::uint64_t startGeneration_ = 0;
  int pendingStarts_ = 0;
  Counters counters_;
  Entry entry_ = Entry::NotEntered;
  Engine::Touch::FingerEvent::Token fingerDownToken_ = 0;
};

}  // namespace Games
