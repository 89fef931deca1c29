#pragma once
#include <array>
#include <functional>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/tasks/task.hpp"
#include "games/game_context/game_context.hpp"
#include "games/screens/screen_presenters.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "kel/ui/base_view_presenter.hpp"

namespace Games {

// The scene presenter of the game scene: runs the boot sequence behind the splash screen, then
// builds the eight screen presenters, each registered under "default" before the next is built.
// Every other part then finds a screen by its presenter class.
//
// The boot runs once per presenter: the game scene's entry starts it (IGameScenePresenter), or a
// GameBoot where no scene controller enters the scene; a second start is refused with an error.
class GamePresenter : public Kel::UI::BaseScenePresenter, public IGameScenePresenter {
 public:
  using PresenterPtr = std::shared_ptr<Kel::UI::BaseViewPresenter>;
  // Builds one presenter over this scene presenter and its transform from the context's services.
  using PresenterMaker = std::function<PresenterPtr(const Engine::Ref<Kel::UI::BaseScenePresenter>&,
                                                    const Engine::Ref<Engine::Transform>&, GameContext&)>;
  using SplashMaker = std::function<std::shared_ptr<Screens::SplashViewPresenter>(
      const Engine::Ref<Kel::UI::BaseScenePresenter>&, const Engine::Ref<Engine::Transform>&)>;

  // The screens in the order they are built.
  enum class Screen { Gameplay, Setting, Pause, SelectLevel, Win, Lose, Home, Premium };
  static constexpr std::size_t kScreenCount = 8;

  GamePresenter();

  // The boot: the splash presenter is built, registered and shown; its Load is awaited; then
  // BootGameCompleted is published (not awaited) and InitPresenters runs. A failing boot is
  // logged and shown to the player in an error dialog, then ends this task with its error: no
  // message, no screens.
  Engine::Task<> StartLoadingScene(GameContext& context);
  // The game scene's entry: the boot with the game context of the scene controller (or the
  // process-wide context when the presenter has no controller). Without a game context the task
  // fails, logged.
  Engine::Task<> StartLoadingScene() override;
  void InitPresenters(GameContext& context);
  bool BootStarted() const { return bootStarted_; }

  // The presenters built when the screens' own are set here (a host or a test). The defaults are
  // the logging stand-ins, except home, win and lose, whose stand-ins play on by themselves
  // (stand_in_screens.hpp); LoggingMaker gives the plain logging one of each screen.
  void SetSplashMaker(SplashMaker maker) { splashMaker_ = std::move(maker); }
  void SetPresenterMaker(Screen screen, PresenterMaker maker);
  static PresenterMaker LoggingMaker(Screen screen);

  // The texts of the error dialog a failed boot shows.
  static constexpr const char* kBootFailedTitle = "Error";
  static constexpr const char* kBootFailedContent = "The game could not start. Please close it and try again.";

 private:
  void ShowBootFailure(GameContext& context, const std::string& reason);

  SplashMaker splashMaker_;
  std::array<PresenterMaker, kScreenCount> makers_;
  bool bootStarted_ = false;
};

// Boots the game where no scene controller enters the game scene: before its first frame it
// awaits the context's initialisation and the game presenter's boot on its own object, then hides
// the splash screen and shows the home screen. A failed boot is already logged and shown by the
// presenter; this ends quietly then. Where the context names a starting scene, the framework
// enters that scene and its controller runs the boot: this component then does nothing (logged),
// so the boot runs once.
class GameBoot : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  // True once the boot has ended, successfully or not; Succeeded tells which.
  bool Finished() const { return finished_; }
  bool Succeeded() const { return succeeded_; }

 protected:
  void Start() override;

 private:
  Engine::Task<> Run();
  bool finished_ = false;
  bool succeeded_ = false;
};

// Declares the game presenter and the boot component.
void RegisterGamePresenterTypes(Engine::TypeRegistry& registry);

}  // namespace Games
