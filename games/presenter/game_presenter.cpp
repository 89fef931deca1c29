/*
 * Takes the game from an empty scene to a set of registered screens. Both the parameterless
 * StartLoadingScene and GameBoot::Run find a GameContext and hand it to
 * StartLoadingScene(context), which awaits the splash presenter's Load and then lets
 * InitPresenters call the stored makers. The makers are plain function objects, so a host can swap
 * them until InitPresenters has run; later changes have no effect on screens already built. A
 * failed load is shown to the player and passed on to the awaiting caller, where GameBoot turns it
 * into its finished and succeeded flags.
 */
#include "games/presenter/game_presenter.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/registry/type_builder.hpp"
#include "games/messages/boot_game_completed.hpp"
#include "games/presenter/logging_screen_presenters.hpp"
#include "games/presenter/stand_in_screens.hpp"
#include "games/screens/logging_presenters.hpp"
#include "games/session_management/game_session.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace Games {

namespace {

// Gives a maker for presenters that need only the scene and the transform; the context is ignored.
// The returned lambda captures nothing, and the presenter is built when the maker is called, not
// here.
template <class T>
GamePresenter::PresenterMaker Default() {
  return [](const Engine::Ref<Kel::UI::BaseScenePresenter>& scene, const Engine::Ref<Engine::Transform>& transform,
            GameContext&) -> GamePresenter::PresenterPtr { return std::make_shared<T>(scene, transform); };
}

}  // namespace

// The makers are listed by position and must follow the Screen enum, because SetPresenterMaker
// uses the enum value as the array index. Screen::Win is 4, for example, so its maker has to be
// the fifth entry.
GamePresenter::GamePresenter()
    : splashMaker_(
          [](const Engine::Ref<Kel::UI::BaseScenePresenter>& scene,
             const Engine::Ref<Engine::Transform>& transform) -> std::shared_ptr<Screens::SplashViewPresenter> {
            // A session object of its own answers as the context's does: the count is stored.
            const SessionManagement::GameSession session;
            // The first-session answer is read when the splash is built, not when this constructor
            // runs.
            return std::make_shared<Screens::HeadlessSplashViewPresenter>(scene, transform, session.IsFirstSession());
          }),
      makers_{LoggingMaker(Screen::Gameplay),
              LoggingMaker(Screen::Setting),
              LoggingMaker(Screen::Pause),
              LoggingMaker(Screen::SelectLevel),
              [](const Engine::Ref<Kel::UI::BaseScenePresenter>& scene, const Engine::Ref<Engine::Transform>& transform,
                 GameContext& context) -> PresenterPtr {
                // GameData() is asked for when the maker runs, after the splash's Load has ended,
                // so the presenter gets the record the context holds by then.
                return std::make_shared<StandInWinViewPresenter>(scene, transform, context.GameData());
              },
              Default<StandInLoseViewPresenter>(),
              [](const Engine::Ref<Kel::UI::BaseScenePresenter>& scene, const Engine::Ref<Engine::Transform>& transform,
                 GameContext& context) -> PresenterPtr {
                return std::make_shared<StandInHomeViewPresenter>(scene, transform, context.GameData());
              },
              LoggingMaker(Screen::Premium)} {}

GamePresenter::PresenterMaker GamePresenter::LoggingMaker(Screen screen) {
  switch (screen) {
    case Screen::Gameplay:
      return Default<Screens::LoggingGameplayViewPresenter>();
    case Screen::Setting:
      return Default<LoggingSettingViewPresenter>();
    case Screen::Pause:
      return Default<LoggingPauseViewPresenter>();
    case Screen::SelectLevel:
      return Default<LoggingSelectLevelPresenter>();
    case Screen::Win:
      return Default<Screens::LoggingWinViewPresenter>();
    case Screen::Lose:
      return Default<Screens::LoggingLoseViewPresenter>();
    case Screen::Home:
      return Default<Screens::LoggingHomeViewPresenter>();
    case Screen::Premium:
      // Premium leaves the switch to reach the return below, which also gives the function a
      // result for a value outside the enumerators.
      break;
  }
  return Default<LoggingPremiumViewPresenter>();
}

// Refuses an empty function because InitPresenters calls each maker without a check, and calling
// an empty std::function throws.
void GamePresenter::SetPresenterMaker(Screen screen, PresenterMaker maker) {
  if (!maker) {
    Engine::Log::Error("[GamePresenter] A presenter maker cannot be empty; the current one stays");
    return;
  }
  makers_[static_cast<std::size_t>(screen)] = std::move(maker);
}

Engine::Task<> GamePresenter::StartLoadingScene() {
  // Holds this presenter until the awaited boot has ended, even if its scene object is gone by
  // then.
  const auto self = SharedFromThis();
  GameContext* context = nullptr;
  // The cast also gives null when the controller's context is of another class, so that case falls
  // through to the process-wide context just as a missing controller does.
  if (auto* controller = SceneController().TryGet())
    context = dynamic_cast<GameContext*>(controller->Context().TryGet());
  if (!context) context = dynamic_cast<GameContext*>(Kel::SceneManagement::BaseContext::Instance().TryGet());
  if (!context) {
    Engine::Log::Error("[GamePresenter] No game context: the game cannot boot");
    // Thrown inside the coroutine, so the error reaches whoever awaits the task.
    throw std::runtime_error("the game presenter found no game context to boot");
  }
  co_await StartLoadingScene(*context);
}

Engine::Task<> GamePresenter::StartLoadingScene(GameContext& context) {
  if (bootStarted_) {
    Engine::Log::Error("[GamePresenter] The boot sequence runs once; a second start is refused");
    throw std::logic_error("the game presenter's boot was started twice");
  }
  // Set before the first await, so a second call made while the splash is still loading is refused
  // too. It is never reset: after a failed boot this presenter cannot be started again.
  bootStarted_ = true;
  const auto self = SharedFromThis();
  const auto scene = Engine::RefTo<Kel::UI::BaseScenePresenter>(this);
  auto splash = splashMaker_(scene, Transform());
  AddViewPresenter(splash);
  splash->Show();
  // The context survives scene loads, and this task keeps the presenter; the context is kept
  // alive by its own object for the whole run.
  const auto contextHold = context.SharedFromThis();
  // The error is carried out of the handler, so the logging and the dialog run after the catch
  // block has ended and the same exception can still be rethrown.
  std::exception_ptr failure;
  try {
    co_await splash->Load(context);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const std::string reason = Engine::Log::Describe(failure);
    Engine::Log::Error("[GamePresenter] The boot sequence failed: " + reason);
    // Has to come before the rethrow, which ends the coroutine.
    ShowBootFailure(context, reason);
    std::rethrow_exception(failure);
  }
  // Without a publisher the boot simply goes on. The message goes out before InitPresenters, so a
  // handler that runs at once does not find the eight screens yet.
  if (auto* publisher = context.EventPublisher()) publisher->PublishAsync(BootGameCompleted{}).Forget();
  InitPresenters(context);
}

// Calls the makers in Screen order and registers each result at once, so a maker can already look
// up the screens before it. A null result costs only that one screen; the loop goes on with the
// next.
void GamePresenter::InitPresenters(GameContext& context) {
  const auto scene = Engine::RefTo<Kel::UI::BaseScenePresenter>(this);
  for (const auto& maker : makers_) {
    auto presenter = maker(scene, Transform(), context);
    if (!presenter) {
      Engine::Log::Error("[GamePresenter] A screen presenter could not be built; the screen is missing");
      continue;
    }
    AddViewPresenter(presenter);
  }
}

// The reason goes to the log only; the player sees the fixed texts. A std::exception from the
// dialog is logged and swallowed here, so that it cannot take the place of the boot error the
// caller is about to rethrow.
void GamePresenter::ShowBootFailure(GameContext& context, const std::string& reason) {
  auto* manager = context.DialogManager().TryGet();
  if (!manager) {
    Engine::Log::Error("[GamePresenter] No dialog manager to show the start-up failure: " + reason);
    return;
  }
  try {
    Engine::Ref<VisualFlow::Services::NotificationOkDialog> dialog;
    // The texts are set only when the manager reports success and also handed over a dialog;
    // otherwise nothing is changed.
    if (manager->TryShowModalDialogOnce(VisualFlow::Services::DialogId::GenericOk, dialog) && dialog) {
      dialog->SetTitleText(kBootFailedTitle);
      dialog->SetContentText(kBootFailedContent);
      dialog->SetButtonText("OK");
    }
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[GamePresenter] The start-up failure cannot be shown: ") + error.what());
  }
}

// Start cannot await, so the boot runs as a detached task, and its outcome is read from Finished
// and Succeeded.
void GameBoot::Start() { Run().Forget(); }

Engine::Task<> GameBoot::Run() {
  const auto self = SharedFromThis();
  auto contextRef = Kel::SceneManagement::BaseContext::Instance();
  auto* context = dynamic_cast<GameContext*>(contextRef.TryGet());
  if (!context) {
    Engine::Log::Error("[GameBoot] No game context in the scene; the game cannot boot");
    finished_ = true;
    co_return;
  }
  // Finished() then means that this component is done, not that the game is up: the controller's
  // boot may still be ahead, and Succeeded() stays false.
  if (context->EntersStartingScene()) {
    Engine::Log::Info("[GameBoot] The context enters its starting scene, whose controller runs the boot");
    finished_ = true;
    co_return;
  }
  // A presenter already on the object is preferred, so makers a host has set on it stay in force;
  // a new one brings the defaults.
  auto presenter = GetSceneObject().GetComponent<GamePresenter>();
  if (!presenter) presenter = SceneObjectRef()->AddComponent<GamePresenter>();
  if (!presenter) {
    Engine::Log::Error("[GameBoot] The game presenter could not be made; the game cannot boot");
    finished_ = true;
    co_return;
  }
  // These two shared owners keep the context and the presenter alive across both awaits below.
  const auto contextHold = context->SharedFromThis();
  const auto presenterHold = presenter.Lock();
  try {
    // The context is initialised first because the splash's Load and the screen makers work with
    // it.
    co_await context->InitializeWithoutScene();
    co_await presenterHold->StartLoadingScene(*context);
  } catch (...) {
    // Logged and shown by the presenter (or logged here for the context's own step).
    Engine::Log::Error("[GameBoot] Start-up ended early: " + Engine::Log::Describe(std::current_exception()));
    finished_ = true;
    co_return;
  }
  if (auto splash = Screens::FindViewPresenter<Screens::SplashViewPresenter>(*presenterHold)) splash->Hide();
  if (auto home = Screens::FindViewPresenter<Screens::HomeViewPresenter>(*presenterHold)) home->Show();
  Engine::Log::Info("[GameBoot] Start-up complete");
  succeeded_ = true;
  finished_ = true;
}

void RegisterGamePresenterTypes(Engine::TypeRegistry& registry) {
  registry.Register<GamePresenter>("Games.GamePresenter").Base<Kel::UI::BaseScenePresenter>();
  registry.Register<GameBoot>("Games.GameBoot").Base<Engine::Component>();
}

}  // namespace Games
