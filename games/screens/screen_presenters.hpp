#pragma once
#include <memory>
#include <string>

#include "engine/tasks/task.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "kel/ui/base_view_presenter.hpp"
#include "quova/configs/config_provider.hpp"

// What the game core asks of the screens: each screen presenter the game scene and the game
// presenter reach is an abstract presenter here, a Kel::UI::BaseViewPresenter (so it registers
// with the scene presenter and shows, hides and reports IsShowing as every presenter does) with
// only the members the game core calls. The screens implement them; until they do, the logging
// defaults of logging_presenters.hpp stand in.
namespace Games::Screens {

// The steps of the game context that the boot sequence behind the splash screen awaits, in the
// order it awaits them, and the configuration it reads between them.
class IBootContext {
 public:
  virtual ~IBootContext() = default;
  virtual Engine::Task<> CheckForUpdate() = 0;
  virtual Engine::Task<> InitConfigService() = 0;
  virtual Engine::Task<> InitServices() = 0;
  // Valid once InitConfigService has completed.
  virtual std::shared_ptr<Quova::Configs::IConfigProvider> Config() const = 0;
};

class SplashViewPresenter : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
  // The boot sequence, five stages each awaited whole (its step and its part of the progress bar)
  // before the next: CheckForUpdate with the bar to 0.1 over 1 s; InitConfigService with the bar
  // to 0.2 over 1 s; the sound "BgMusic_Loading" and 1000 ms; InitServices with the bar to 0.8
  // over 10 s ("is_show_aoa" on and not the first session), 6 s (otherwise) or 1 s (inside the
  // editor); the bar to 1.0 over 0.3 s. A failing step ends the sequence with its error. The
  // context must outlive the sequence (the game context survives scene loads).
  virtual Engine::Task<> Load(IBootContext& context) = 0;
};

// The in-level display (HUD).
class GameplayViewPresenter : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
  // Stops the "Music" group, plays the named sound and remembers it.
  virtual void PlayBgMusic(const std::string& soundName) = 0;
  // Shows or hides the hearts and the hint button; showing them refills the hearts.
  virtual void SetHeartVisible(bool visible) = 0;
  virtual void SetProgressBarVisibility(bool visible) = 0;
  // The current level's step count, written by the game scene before UpdateProgress.
  virtual int TotalSteps() const = 0;
  virtual void SetTotalSteps(int steps) = 0;
  // Advances the step progress bar by one step of TotalSteps.
  virtual void UpdateProgress() = 0;
  virtual void ShowTimer() = 0;
  virtual void HideTimer() = 0;
  // Restarts the countdown at `seconds`; at 0 the HUD broadcasts "lvfalse".
  virtual void StartTimer(float seconds) = 0;
  virtual void StopTimer() = 0;
  // Freezes and unfreezes the countdown.
  virtual void PauseTimer() = 0;
  virtual void ResumeTimer() = 0;
  // StartTimer with the larger of `seconds` and the time still left.
  virtual void ReviveTimer(float seconds) = 0;
  // The view's full-screen fade that reveals a level (its FadeOut); not awaitable.
  virtual void FadeOutView() = 0;
};

class WinViewPresenter : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
  // Whether the won level is premium: "next" then leads to the premium list, else level select.
  virtual bool IsPremiumLevel() const = 0;
  virtual void SetIsPremiumLevel(bool premium) = 0;
};

// The game core only shows these and asks whether they show.
class LoseViewPresenter : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
};

class HomeViewPresenter : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
};

// The scene presenter keys its presenters by their own class, which the game core does not know:
// this finds the first registered presenter that is a T, in registration order (the game
// registers each screen once, under "default"). Null when none does.
template <class T>
std::shared_ptr<T> FindViewPresenter(const Kel::UI::BaseScenePresenter& scenePresenter) {
  for (const auto& presenter : scenePresenter.Presenters())
    if (auto typed = std::dynamic_pointer_cast<T>(presenter)) return typed;
  return nullptr;
}

}  // namespace Games::Screens
