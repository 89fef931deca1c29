#pragma once
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/component.hpp"
#include "engine/registry/type_registry.hpp"
#include "games/screens/screen_contracts.hpp"
#include "games/screens/screen_presenters.hpp"
#include "visualflow/services/auto_hide_notification_dialog.hpp"
#include "visualflow/services/dialog_manager.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

// The least screens the game needs to boot and play levels before the screens exist: no views,
// every call written to the log as an info line "[<Presenter>] <member> <arguments>". Each goes
// when the screen it stands for is built.
namespace Games::Screens {

// Runs the boot sequence's five stages with their timing and no screen: each stage awaits its
// step together with a wait as long as its bar tween, and Progress() takes the stage's target
// value when the stage ends.
class HeadlessSplashViewPresenter final : public SplashViewPresenter {
 public:
  HeadlessSplashViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                              const Engine::Ref<Engine::Transform>& transform, bool isFirstSession);
  Engine::Task<> Load(IBootContext& context) override;
  float Progress() const { return progress_; }

 protected:
  void AddViews() override {}
  void AddChildren() override {}

 private:
  // The seconds of the service stage's bar tween.
  float ServicePhaseSeconds(const IBootContext& context) const;

  bool isFirstSession_ = false;
  float progress_ = 0.0f;
};

// While it shows it also logs the event-hub events the HUD answers ("lvcomplete", "minusheart",
// "updateprogressbar", which advances the bar as UpdateProgress does, "resetprogressbar",
// "showgameplayelement"); it shows no win screen and takes no hearts.
// The HUD without a view: every call logged, plus the two rules the game relies on. The
// countdown counts whole seconds of scaled time from StartTimer; at 0 it broadcasts "lvfalse"
// (PauseTimer freezes it, StopTimer and a level's "lvcomplete" end it). Hearts: five after each
// SetHeartVisible(true); each "minusheart" takes one, and the last broadcasts "lvfalse" then
// "showoutoflivedialog".
class LoggingGameplayViewPresenter final : public GameplayViewPresenter {
 public:
  using GameplayViewPresenter::GameplayViewPresenter;
  static constexpr int kHearts = 5;
  int Hearts() const { return hearts_; }
  // Seconds left on the countdown; 0 when none runs.
  float TimeLeft() const { return timerRunning_ ? timeLeft_ : 0.0f; }
  void PlayBgMusic(const std::string& soundName) override;
  void SetHeartVisible(bool visible) override;
  void SetProgressBarVisibility(bool visible) override;
  int TotalSteps() const override { return totalSteps_; }
  void SetTotalSteps(int steps) override;
  void UpdateProgress() override;
  void ShowTimer() override;
  void HideTimer() override;
  void StartTimer(float seconds) override;
  void StopTimer() override;
  void PauseTimer() override;
  void ResumeTimer() override;
  void ReviveTimer(float seconds) override;
  void FadeOutView() override;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  // Listeners are bound weakly: a presenter dropped while it shows is skipped, never called.
  void Listen(bool add);
  void OnLevelComplete();
  void OnMinusHeart();
  void OnUpdateProgressBar();
  void OnResetProgressBar();
  void OnShowGameplayElement(bool show);
  void RestartCountdown(float seconds);
  Engine::Task<> CountDown(int generation);

  int totalSteps_ = 0;
  int hearts_ = kHearts;
  float timeLeft_ = 0.0f;
  bool timerRunning_ = false;
  bool timerFrozen_ = false;
  int timerGeneration_ = 0;  // a new StartTimer or a StopTimer ends the countdown before it
};

class LoggingWinViewPresenter final : public WinViewPresenter {
 public:
  using WinViewPresenter::WinViewPresenter;
  bool IsPremiumLevel() const override { return isPremiumLevel_; }
  void SetIsPremiumLevel(bool premium) override;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;

 private:
  bool isPremiumLevel_ = false;
};

class LoggingLoseViewPresenter final : public LoseViewPresenter {
 public:
  using LoseViewPresenter::LoseViewPresenter;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;
};

class LoggingHomeViewPresenter final : public HomeViewPresenter {
 public:
  using HomeViewPresenter::HomeViewPresenter;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override;
  void OnHide() override;
};

// The tutorial template's component until the real tutorial exists: logs, stores
// "IsPlayTutorial" = 1 (so the tutorial counts as played once per installation, as the real one
// does) and completes at once.
class LoggingNewModeTutorial final : public NewModeTutorial {
 public:
  Engine::Task<> StartTutorial() override;
};

// Dialogs that only log their texts, their shows and their hides ("[<Dialog>] ..."). They stay
// on screen until something hides them (a player cannot); a hidden one destroys its object, as a
// pooled dialog leaves the screen.
class LoggingNotificationOkDialog final : public VisualFlow::Services::NotificationOkDialog {
 public:
  void SetTitleText(const std::string& text) override;
  void SetContentText(const std::string& text) override;
  void SetButtonText(const std::string& text) override;

 protected:
  void OnShow() override;
  void OnHide() override;
};

class LoggingAutoHideNotificationDialog final : public VisualFlow::Services::AutoHideNotificationDialog {
 public:
  void SetText(const std::string& text) override;

 protected:
  void OnShow() override;
  void OnHide() override;
};

class LoggingRateDialog final : public RateDialog {
 protected:
  void OnShow() override;
  void OnHide() override;
};

// The dialog manager until the screens' own exists: every dialog the game core shows
// (NotificationOkDialog, AutoHideNotificationDialog, RateDialog, under any id) is a fresh logging
// dialog on an object under the manager's own; any other class has no dialog data, so its show
// fails as the contract says.
class LoggingDialogManager final : public VisualFlow::Services::DialogManager {
 protected:
  Engine::Ref<VisualFlow::Services::BaseModalDialog> SpawnModalDialog(std::type_index dialogClass,
                                                                      VisualFlow::Services::DialogId id) override;
};

// Declares the default components that templates may name (the tutorial, the dialog manager).
void RegisterScreenTypes(Engine::TypeRegistry& registry);

}  // namespace Games::Screens
