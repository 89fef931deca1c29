/*
 * Turns level requests and outcomes into running levels, saved progress and screen changes.
 * EnterScene awaits the boot, takes the services and then subscribes to the messenger, so level
 * messages are answered only after a successful boot. A request passes through LoadAndStartLevel
 * or PlayAgain into StartNewLevel, which loads, spawns and plays the template across several
 * awaits. startGeneration_ tells a resumed start whether a newer one replaced it, and
 * levelCleaned_ keeps one root from being despawned twice. Outcome handlers work on the
 * currentLevel and nextLevel left by the last start, write progress to the player record and save
 * it.
 */
#include "games/game_scene/game_scene.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/tasks/async.hpp"
#include "games/camera/camera_fit.hpp"
#include "games/messages/game_messages.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "games/screens/screen_contracts.hpp"
#include "games/screens/screen_presenters.hpp"
#include "games/tracking/tracking_contracts.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/extensions/transform_extension.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "visualflow/services/dialog_id.hpp"

namespace Games {

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;

// Used for both the load and the unload in PlayTutorial; the two must name the same asset.
constexpr const char* kTutorialAddress = "NewModeTutorial";
// A stored value of 1 keeps the tutorial from playing; an absent key reads as 0 and lets it play.
constexpr const char* kTutorialPref = "IsPlayTutorial";

// Looked up on each call, not cached. A null result is already logged here, so callers only have
// to test it.
std::shared_ptr<Kel::Pools::IPoolService> PoolService() {
  auto pool = Kel::Services::ServiceLocator::GetService<Kel::Pools::IPoolService>();
  if (!pool) Engine::Log::Error("[GameScene] no pool service is registered");
  return pool;
}

// Rethrowing is the way to get at the type behind an exception_ptr. The pointer must not be null;
// LogFailure meets this by passing current_exception() from inside a catch block.
std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Awaits a handler that runs on its own and logs its failure with the handler's name;
// cancellations end quietly.
Engine::Task<> LogFailure(Engine::Task<> task, std::string what) {
  // Both parameters are taken by value, so the coroutine frame owns the task and its label after
  // RunOnItsOwn has returned.
  try {
    co_await task;
  } catch (const Engine::OperationCanceledException&) {
  } catch (...) {
    Engine::Log::Error("[GameScene] " + what + " failed: " + Describe(std::current_exception()));
  }
}

}  // namespace

// EnterScene tests the flag and not the contents, so even a set with empty members keeps the
// context's services out.
void GameScene::UseServices(GameSceneServices services) {
  services_ = std::move(services);
  servicesGiven_ = true;
}

// The override cannot await, so entering returns without waiting for the boot to finish;
// EntryState() tells how far it has come.
void GameScene::OnEnter() {
  BaseSceneController::OnEnter();
  RunOnItsOwn(EnterScene(), "OnEnter");
}

// Token 0 stands for no subscription. Resetting it makes a second call harmless, and a scene
// destroyed before its boot ended has nothing to remove.
void GameScene::OnDestroy() {
  if (fingerDownToken_ != 0) Engine::Touch::OnFingerDown().Remove(fingerDownToken_);
  fingerDownToken_ = 0;
}

Engine::Task<> GameScene::EnterScene() {
  entry_ = Entry::Booting;
  // A presenter of another kind is logged and the entry goes on without a boot; only an exception
  // from the boot stops it.
  if (auto* presenter = dynamic_cast<IGameScenePresenter*>(ScenePresenter().TryGet())) {
    try {
      co_await presenter->StartLoadingScene();
    } catch (...) {
      // The state is set before the rethrow hands the error to LogFailure. Nothing below runs
      // then, so the scene has no listeners and no loaders. A cancelled boot also ends as Failed,
      // since this catch takes everything.
      entry_ = Entry::Failed;
      throw;
    }
  } else {
    Engine::Log::Error("[GameScene] the scene presenter runs no boot sequence");
  }
  // Read only now: the context's catalogues, save, configuration and ads come out of the boot.
  if (!servicesGiven_) {
    if (auto* context = dynamic_cast<IGameSceneContext*>(BaseSceneController::Context().TryGet()))
      services_ = context->SceneServices();
    else
      Engine::Log::Error("[GameScene] the context offers no game-scene services");
  }

  // Subscriptions get a weak pointer, so the ad service, the touch event and the messenger do not
  // keep the scene alive.
  std::weak_ptr<GameScene> self = std::static_pointer_cast<GameScene>(SharedFromThis());
  if (services_.Ads) {
    if (auto interstitial = services_.Ads->Interstitial()) {
      interstitial->OnClosed().Add(
          Engine::Delegate<void(Ads::AdPlacement)>::Bind(self, &GameScene::InterstitialClosedHandler));
      interstitial->OnShowFailed().Add(Engine::Delegate<void(Ads::AdPlacement, Ads::AdError)>::Bind(
          self, &GameScene::InterstitialShowFailedHandler));
    }
  }
  // The token is kept for OnDestroy. The lambda locks the scene for the length of one call and
  // does nothing once it is gone.
  fingerDownToken_ = Engine::Touch::OnFingerDown().Add(Engine::Touch::FingerEvent::Handler([self](Engine::Finger&) {
    if (auto scene = self.lock()) scene->StartTimer();
  }));
  // No await lies between here and the home screen's Show(), so the loaders below exist before the
  // player can pick a level.
  AddListeners();
  // Without a catalogue its loader stays null; LoadAndStartLevel already refuses such a start at
  // the catalogue lookup.
  if (services_.LevelRepository)
    levelLoader = std::make_unique<LeveLoaders::AddressableLevelLoader>(services_.LevelRepository);
  if (services_.PremiumLevelRepository)
    premiumLevelLoader = std::make_unique<LeveLoaders::AddressableLevelLoader>(services_.PremiumLevelRepository);
  if (services_.Ads) {
    if (auto banner = services_.Ads->Banner())
      banner->Load(Ads::AdPlacement{"Bottom"}, Ads::BannerSize::Adaptive, Ads::BannerPosition::Bottom);
  }
  if (auto splash = Presenter<Screens::SplashViewPresenter>()) splash->Hide();
  entry_ = Entry::Entered;
  if (auto home = Presenter<Screens::HomeViewPresenter>()) home->Show();
}

// The message names and argument types are a contract with the senders: the two play messages
// carry the level order as an int. "hint" and "showhint" lead to the same handler.
void GameScene::AddListeners() {
  std::weak_ptr<GameScene> self = std::static_pointer_cast<GameScene>(SharedFromThis());
  Messenger::AddListener<>("lvwin", Callback<>(self, &GameScene::LevelCompleteHandler));
  Messenger::AddListener<>("playAgain", Callback<>(self, &GameScene::OnPlayAgain));
  Messenger::AddListener<>("clearlv", Callback<>(self, &GameScene::ClearLevelHandler));
  Messenger::AddListener<int>("playlv", Callback<int>(self, &GameScene::OnPlayLevel));
  Messenger::AddListener<>("hint", Callback<>(self, &GameScene::OnHint));
  Messenger::AddListener<>("skiplv", Callback<>(self, &GameScene::SkipLevel));
  Messenger::AddListener<>("lvfalse", Callback<>(self, &GameScene::LevelFailedHandler));
  Messenger::AddListener<>("revive", Callback<>(self, &GameScene::ReviveHandler));
  Messenger::AddListener<>("showhint", Callback<>(self, &GameScene::OnHint));
  Messenger::AddListener<>("turnofftimer", Callback<>(self, &GameScene::TurnOffTimerHandler));
  Messenger::AddListener<int>("playpremiumlevel", Callback<int>(self, &GameScene::OnPlayPremiumLevel));
}

void GameScene::OnPlayLevel(int levelOrder) { RunOnItsOwn(PlayLevelHandler(levelOrder), "PlayLevelHandler"); }
void GameScene::OnPlayPremiumLevel(int levelOrder) {
  RunOnItsOwn(PlayPremiumLevelHandler(levelOrder), "PlayPremiumLevelHandler");
}
void GameScene::OnPlayAgain() { RunOnItsOwn(PlayAgain(), "PlayAgain"); }
void GameScene::OnHint() { RunOnItsOwn(HintHandler(), "HintHandler"); }

// The wrapper catches whatever the handler throws before the task is detached, so no exception is
// left for Forget() to deal with.
void GameScene::RunOnItsOwn(Engine::Task<> handler, const char* name) { LogFailure(std::move(handler), name).Forget(); }

// ---- the level road ----

Engine::Task<> GameScene::PlayLevelHandler(int levelOrder) {
  // The flag outlives this call: replay, clear, skip and win handling use it to pick the
  // catalogue, the loader and the progress fields.
  isPremiumLevel = false;
  co_await LoadAndStartLevel(levelOrder, false);
}

Engine::Task<> GameScene::PlayPremiumLevelHandler(int levelOrder) {
  isPremiumLevel = true;
  co_await LoadAndStartLevel(levelOrder, true);
}

Engine::Task<> GameScene::LoadAndStartLevel(int levelOrder, bool isPremium) {
  if (services_.AudioService) services_.AudioService->PlaySound("SFX_Click");
  // The records come first: an order the catalogue does not know leaves the level on screen, the
  // player record and the save as they are.
  const auto catalogue = Catalogue(isPremium);
  LevelPtr current = catalogue ? catalogue->GetByOrder(levelOrder) : nullptr;
  LevelPtr next = catalogue ? catalogue->GetNextLevel(levelOrder) : nullptr;
  // Both lookups must succeed, because the start preloads the next level and a win records its
  // order. If GetNextLevel gives null for order 12, level 12 is refused even though it was found
  // itself.
  if (!current || !next) {
    ++counters_.missingLevels;
    Engine::Log::Error(Engine::Format("[GameScene] LoadAndStartLevel: no level of order {0} in the {1} catalogue",
                                      levelOrder, isPremium ? "premium" : "normal"));
    co_return;
  }
  // The number is taken only after the checks, so a refused request does not stop a start that is
  // still under way.
  const std::uint64_t generation = ++startGeneration_;
  isLevelCompleted = false;
  if (IsLevelRootPresent()) {
    if (auto* loader = Loader(isPremium); loader && currentLevel) loader->Release(currentLevel->Id());
    // A skip has cleaned the level already in this frame; cleaning twice would despawn twice.
    if (!levelCleaned_) CleanCurrentLevel();
  }
  // Replaced only now, because the release above needs the id of the level that is leaving.
  currentLevel = current;
  nextLevel = next;
  if (auto data = services_.GameData) {
    data->SetCurrentGameMode(isPremium ? "Premium" : "Normal");
    data->SetCurrentLevelOrder(levelOrder);
  }
  // Saved before the template is loaded, so the chosen order is kept even when the load fails.
  Save();
  Engine::Log::Error(Engine::Format("[{0}] Current Level: {1} {2}", "LoadAndStartLevel", currentLevel->Order(),
                                    currentLevel->PrefabAddress()));
  Engine::Log::Error(
      Engine::Format("[{0}] Next Level: {1} {2}", "LoadAndStartLevel", nextLevel->Order(), nextLevel->PrefabAddress()));
  co_await StartNewLevel(currentLevel, nextLevel, isPremium, generation);
}

// The levels are passed by value because a newer start may replace the fields while this one is
// suspended. After the load, tutorial, event and frame awaits the generation is checked again
// before anything shared is touched.
Engine::Task<> GameScene::StartNewLevel(LevelPtr currentLevelRuntime, LevelPtr nextLevelRuntime, bool isPremium,
                                        std::uint64_t generation) {
  ++pendingStarts_;
  // The destructor lowers the count on each way out: every co_return, an exception or the normal
  // end. Two overlapping starts give 2 until the older one notices that it was replaced.
  struct PendingGuard {
    int& count;
    ~PendingGuard() { --count; }
  } guard{pendingStarts_};

  auto hud = Hud();
  if (hud) {
    hud->Show();
    hud->PlayBgMusic(currentLevelRuntime->BgMusic());
  }
  auto* loader = Loader(isPremium);
  const auto catalogue = Catalogue(isPremium);
  const int lastCompleted = services_.GameData ? services_.GameData->LastCompletedLevelOrder() : 0;
  if (loader && catalogue && !catalogue->IsNextLevel(lastCompleted, currentLevelRuntime->Order()))
    loader->Release(nextLevelRuntime->Id());
  GameData::SetCanShowResumeAds(false);
  // An ad that closes after this point no longer signals the end of a level, since
  // InterstitialClosedHandler returns when the flag is off.
  showInterstitial = false;
  if (!loader) {
    OnLoadFailed(*currentLevelRuntime, "no level loader (the scene was not entered with a catalogue)");
    co_return;
  }

  std::shared_ptr<Engine::Template> levelTemplate;
  try {
    levelTemplate = co_await loader->Load(currentLevelRuntime->Id());
  } catch (const std::exception& e) {
    // A newer start may have released this template while it loaded: that is no failure.
    if (IsSuperseded(generation, "load")) co_return;
    OnLoadFailed(*currentLevelRuntime, e.what());
    co_return;
  }
  // Must come before the spawn: a replaced start that went on would put its level beside the newer
  // one and overwrite levelRoot.
  if (IsSuperseded(generation, "load")) co_return;
  if (!levelTemplate) {
    OnLoadFailed(*currentLevelRuntime, "the loader gave no template");
    co_return;
  }
  Engine::Log::Error("[StartNewLevel] Load current Level prefab: " + levelTemplate->Name());

  auto pool = PoolService();
  Engine::Ref<Engine::SceneObject> root =
      pool ? pool->Spawn(levelTemplate, Engine::Vector3(0.0f), Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f))
           : Engine::Ref<Engine::SceneObject>{};
  // No pool and a failed spawn both end here, and both count as load failures.
  if (!root) {
    OnLoadFailed(*currentLevelRuntime, "the template could not be spawned");
    co_return;
  }
  root->GetTransform().SetPosition(Engine::Vector3(0.0f));
  // The root and the flag change together: false means that this root still has to be despawned by
  // a clean, clear or skip.
  levelRoot = root;
  levelCleaned_ = false;
  // A root may lack either component. Without a HintPlayer hint requests do nothing; without a
  // LevelPlayer the start ends with a logged error further down.
  levelPlayer = root->GetComponent<LevelPlayer>();
  hintPlayer = root->GetComponent<HintPlayer>();
  // These two read the currentLevel field and not the parameter. Both name the same level here, as
  // the generation was checked after the load and nothing has been awaited since.
  SetProgressBar();
  SetHearts();

  // All three conditions must hold. Without configuration the tutorial level is 5: starting level
  // 5 with the pref at 0 plays the tutorial, while level 6, or level 5 with the pref at 1, goes
  // straight on.
  if (ConfigFlag("show_tutorial", true) && currentLevelRuntime->Order() == ConfigInt("tutorial_level", 5) &&
      Engine::Prefs::GetInt(kTutorialPref, 0) != 1) {
    co_await ProcessNewModeTutorial();
    if (IsSuperseded(generation, "tutorial")) co_return;
  }

  // Not awaited, so the next level's load does not hold up the current one.
  loader->Load(nextLevelRuntime->Id()).Forget();

  // Counted after the load and tutorial checks, so a start replaced during either of them does not
  // appear in the statistics.
  ++counters_.starts;
  if (services_.EventPublisher)
    co_await services_.EventPublisher->PublishAsync(LevelStarted(currentLevelRuntime->Order()));
  if (IsSuperseded(generation, "level started")) co_return;
  // The wait gives requests made in the rest of this frame a chance to replace the start before
  // its script plays.
  co_await Engine::Async::Yield(Engine::FramePhase::EndOfFrame);
  if (IsSuperseded(generation, "end of frame")) co_return;
  if (hud) hud->FadeOutView();
  if (!levelPlayer) {
    Engine::Log::Error("[GameScene] level " + std::to_string(currentLevelRuntime->Order()) +
                       " has no LevelPlayer on its root");
    co_return;
  }
  // Nothing follows, so no further generation check is needed. The await keeps pendingStarts_
  // raised until Play() completes.
  co_await levelPlayer->Play();
}

// Example: a start takes number 4 and waits for its template, then a replay takes 5. When the
// first resumes, 4 differs from 5, so it gets true and must return without changing the scene.
bool GameScene::IsSuperseded(std::uint64_t generation, const char* step) const {
  if (generation == startGeneration_) return false;
  Engine::Log::Info(std::string("[GameScene] a newer start replaced this one after its ") + step + " step");
  return true;
}

// Call only for a start that is still current, because it switches screens and would otherwise
// hide the HUD a newer start has just shown.
void GameScene::OnLoadFailed(const LevelRuntime& level, const std::string& why) {
  ++counters_.loadFailures;
  Engine::Log::Error(Engine::Format("[GameScene] level {0} ({1}) could not be started: {2}", level.Order(),
                                    level.PrefabAddress(), why));
  // Nothing to play: leave the empty HUD for the home screen, so the player is never stuck.
  if (auto hud = Hud()) hud->Hide();
  if (auto home = Presenter<Screens::HomeViewPresenter>()) home->Show();
}

// The HUD pointer is held across the await, so the object that was paused is also the one resumed.
Engine::Task<> GameScene::ProcessNewModeTutorial() {
  auto hud = Hud();
  if (hud) hud->PauseTimer();
  co_await PlayTutorial();
  if (hud) hud->ResumeTimer();
}

Engine::Task<> GameScene::PlayTutorial() {
  auto loader = services_.GlobalAssetLoader;
  if (!loader) {
    Engine::Log::Error("[GameScene] no asset loader for the tutorial");
    co_return;
  }
  // The type-erased load, awaited from a named task: clang 14 with AddressSanitizer cannot emit the
  // templated form's temporaries inside this coroutine.
  Engine::Task<Engine::Ref<Engine::Object>> load =
      loader->LoadAsync(typeid(Engine::Template), kTutorialAddress, Engine::CancellationToken{});
  Engine::Ref<Engine::Object> loaded = co_await load;
  std::shared_ptr<Screens::NewModeTutorial> tutorial = SpawnTutorial(loaded.As<Engine::Template>());
  if (tutorial) {
    co_await tutorial->StartTutorial();
    Engine::Object::Destroy(Engine::RefTo<Engine::SceneObject>(&tutorial->GetSceneObject()));
  }
  // Also reached when spawning gave null, so the load is matched by an unload in that case too.
  loader->Unload<Engine::Template>(kTutorialAddress);
}

std::shared_ptr<Screens::NewModeTutorial> GameScene::SpawnTutorial(const Engine::Ref<Engine::Template>& asset) {
  auto source = asset.Lock();
  auto pool = PoolService();
  if (!source || !pool) {
    Engine::Log::Error("[GameScene] the tutorial template could not be loaded");
    return nullptr;
  }
  auto tutorial = pool->Spawn<Screens::NewModeTutorial>(source).Lock();
  if (!tutorial) {
    Engine::Log::Error("[GameScene] the tutorial template has no NewModeTutorial");
    return nullptr;
  }
  Engine::Transform* parent = nullptr;
  // Without a scene presenter the parent stays null and the tutorial is left without one.
  if (auto* presenter = ScenePresenter().TryGet()) parent = &presenter->GetSceneObject().GetTransform();
  auto& transform = tutorial->GetSceneObject().GetTransform();
  // With false the local position, rotation and scale are kept, not the world placement, so the
  // layout is relative to the presenter.
  transform.SetParent(parent, false);
  if (auto* rect = Kel::Extensions::TransformExtensions::rectTransform(transform))
    Kel::Extensions::TransformExtensions::StretchFull(*rect);
  return tutorial;
}

// Tells only that the object still exists. A despawned root can still pass, so callers check
// levelCleaned_ as well before cleaning.
bool GameScene::IsLevelRootPresent() const { return static_cast<bool>(levelRoot); }

// Does not test levelCleaned_ itself; each caller must. The script is cancelled first so that it
// does not go on working on a level being taken away. The template is not released here:
// LoadAndStartLevel does that, while a replay needs the same template again.
void GameScene::CleanCurrentLevel() {
  if (levelPlayer) levelPlayer->Cancel();
  isTimerStarted = false;
  if (mechanicInitializer) {
    // Moved to a local first, so the field is already null while Dispose() runs and a nested clean
    // could not dispose it twice.
    auto initializer = std::move(mechanicInitializer);
    initializer->Dispose();
  }
  Messenger::Broadcast<>("resetprogressbar");
  if (auto camera = Engine::Camera::Main())
    if (auto fit = camera->GetSceneObject().GetComponent<Camera::CameraFit>()) fit->ResetCamera();
  if (auto pool = PoolService(); pool && levelRoot) pool->Despawn(levelRoot);
  levelCleaned_ = true;
}

// Unlike CleanCurrentLevel it tests levelCleaned_ itself, releases the template and sets the time
// scale back to 1. currentLevel is kept, so a replay after a clear still knows which level to
// start.
void GameScene::ClearLevelHandler() {
  if (levelPlayer) levelPlayer->Cancel();
  isTimerStarted = false;
  if (auto* loader = Loader(isPremiumLevel); loader && currentLevel) loader->Release(currentLevel->Id());
  Messenger::Broadcast<>("resetprogressbar");
  if (auto pool = PoolService(); pool && levelRoot && !levelCleaned_) pool->Despawn(levelRoot);
  levelCleaned_ = true;
  Engine::Time::SetTimeScale(1.0f);
}

Engine::Task<> GameScene::PlayAgain() {
  if (!currentLevel) {
    Engine::Log::Error("[GameScene] PlayAgain: no level was started");
    co_return;
  }
  // Raised before the cleaning and the wait, so a start still under way stops at its next check
  // and cannot spawn during the replay.
  const std::uint64_t generation = ++startGeneration_;
  if (IsLevelRootPresent() && !levelCleaned_) CleanCurrentLevel();
  // The despawned root stays present until the frame ends, so the new spawn waits for that.
  co_await Engine::Async::Yield(Engine::FramePhase::EndOfFrame);
  if (IsSuperseded(generation, "end of frame")) co_return;
  isLevelCompleted = false;
  const auto catalogue = Catalogue(isPremiumLevel);
  // Looked up again by order, so the replay uses what the catalogue holds now and not the objects
  // kept from the last start.
  LevelPtr current = catalogue ? catalogue->GetByOrder(currentLevel->Order()) : nullptr;
  LevelPtr next = catalogue ? catalogue->GetNextLevel(currentLevel->Order()) : nullptr;
  if (!current || !next) {
    ++counters_.missingLevels;
    Engine::Log::Error("[GameScene] PlayAgain: level " + std::to_string(currentLevel->Order()) +
                       " is no longer in its catalogue");
    co_return;
  }
  currentLevel = current;
  nextLevel = next;
  Engine::Log::Error(Engine::Format("[{0}] Current Level: {1} {2}", "PlayLevelHandler", currentLevel->Order(),
                                    currentLevel->PrefabAddress()));
  Engine::Log::Error(
      Engine::Format("[{0}] Next Level: {1} {2}", "PlayLevelHandler", nextLevel->Order(), nextLevel->PrefabAddress()));
  co_await StartNewLevel(currentLevel, nextLevel, isPremiumLevel, generation);
}

// A Step() of 0 marks a level without a progress bar. With 3 the bar is shown and gets 3 as its
// total before it is refreshed.
void GameScene::SetProgressBar() {
  auto hud = Hud();
  if (!hud || !currentLevel) return;
  if (currentLevel->Step() == 0) {
    hud->SetProgressBarVisibility(false);
    return;
  }
  hud->SetProgressBarVisibility(true);
  hud->SetTotalSteps(currentLevel->Step());
  hud->UpdateProgress();
}

void GameScene::SetHearts() {
  if (auto hud = Hud(); hud && currentLevel) hud->SetHeartVisible(currentLevel->Live() != 0);
}

// Runs on each finger press, but only the first one with the HUD showing has an effect, so the
// countdown begins with the player's first touch. Cleaning, clearing or winning rearms it.
void GameScene::StartTimer() {
  auto hud = Hud();
  if (!hud || !hud->IsShowing() || isTimerStarted) return;
  // Set for untimed levels as well, so later touches return early instead of hiding the timer
  // again.
  isTimerStarted = true;
  SetTimer();
}

void GameScene::SetTimer() {
  auto hud = Hud();
  if (!hud || !currentLevel) return;
  // Exactly 0 means no time limit; the timer is then stopped as well as hidden. A value of 45
  // shows it and counts from 45 seconds.
  if (currentLevel->CountDownTime() == 0.0f) {
    hud->HideTimer();
    hud->StopTimer();
    return;
  }
  hud->ShowTimer();
  hud->StartTimer(currentLevel->CountDownTime());
}

// ---- outcomes ----

void GameScene::LevelCompleteHandler() {
  isTimerStarted = false;
  if (!currentLevel) {
    Engine::Log::Error("[GameScene] lvwin without a level");
    return;
  }
  ++counters_.wins;
  // The win screen learns the mode before ShowLevelComplete sends its signal below.
  if (auto win = Presenter<Screens::WinViewPresenter>()) win->SetIsPremiumLevel(isPremiumLevel);
  if (services_.EventPublisher) services_.EventPublisher->PublishAsync(LevelCompleted(currentLevel->Order())).Forget();
  UpdateLevelProgress();
  // The prompt needs an unrated player, the popup switched on and a matching order. Without
  // configuration that is level 3.
  if (services_.GameData && !services_.GameData->Rated() && ConfigInt("rating_location", 3) == currentLevel->Order() &&
      ConfigFlag("rating_popup", true))
    ShowRate();
  ShowLevelComplete();
}

// Example for normal levels: finishing 7, followed by 8, with the top at 7 gives last completed 7,
// current 8 and top 8. Replaying 4 afterwards gives last completed 4 and current 5, but the top
// stays 8. The currentLevel and nextLevel fields are left for the next start to change.
void GameScene::UpdateLevelProgress() {
  auto data = services_.GameData;
  if (!data || !currentLevel || !nextLevel) {
    Engine::Log::Error("[GameScene] UpdateLevelProgress: no level or no player record");
    return;
  }
  if (!isPremiumLevel) {
    data->SetLastCompletedLevelOrder(currentLevel->Order());
    data->SetCurrentLevelOrder(nextLevel->Order());
  } else {
    data->SetCurrentPremiumLevelOrder(nextLevel->Order());
  }
  Engine::Log::Error(Engine::Format("[{0}] Update Last Level: {1} {2}", "UpdateLevelProgress", currentLevel->Order(),
                                    currentLevel->PrefabAddress()));
  Engine::Log::Error(Engine::Format("[{0}] Update Current Level: {1} {2}", "UpdateLevelProgress", nextLevel->Order(),
                                    nextLevel->PrefabAddress()));
  const int top = isPremiumLevel ? data->PremiumLevelTop() : data->LevelTop();
  // Equality counts: the top is the furthest level opened, so finishing that very level opens the
  // next one.
  if (currentLevel->Order() >= top) {
    if (isPremiumLevel)
      data->SetPremiumLevelTop(nextLevel->Order());
    else
      data->SetLevelTop(nextLevel->Order());
    Engine::Log::Error(Engine::Format("[{0}] Update Top Level: {1} {2}", "UpdateLevelProgress", nextLevel->Order(),
                                      nextLevel->PrefabAddress()));
  }
  Save();
}

void GameScene::ShowRate() {
  auto* manager = services_.DialogManager.TryGet();
  if (!manager) {
    Engine::Log::Error("[GameScene] no dialog manager for the rate prompt");
    return;
  }
  Engine::Ref<Screens::RateDialog> dialog;
  try {
    if (!manager->TryShowModalDialogOnce<Screens::RateDialog>(VisualFlow::Services::DialogId::Rate, dialog)) return;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("[GameScene] the rate prompt could not be shown: ") + e.what());
    return;
  }
  if (!dialog) return;
  std::weak_ptr<GameScene> self = std::static_pointer_cast<GameScene>(SharedFromThis());
  const auto onHiding = Engine::Delegate<void(Engine::Ref<VisualFlow::Services::BaseModalDialog>)>::Bind(
      self, &GameScene::CloseRateHandler);
  // Removing before adding keeps a dialog object that already carries the handler from calling it
  // twice.
  dialog->OnHiding.Remove(onHiding);
  dialog->OnHiding.Add(onHiding);
  const auto onRated = Engine::Delegate<void(int)>::Bind(self, &GameScene::RateHandler);
  dialog->OnRated.Remove(onRated);
  dialog->OnRated.Add(onRated);
}

// The star value is ignored: whatever the player picks, the record is marked and
// LevelCompleteHandler stops prompting.
void GameScene::RateHandler(int /*star*/) {
  if (services_.GameData) services_.GameData->SetRated(true);
}

void GameScene::CloseRateHandler(Engine::Ref<VisualFlow::Services::BaseModalDialog> /*dialog*/) { ShowLevelComplete(); }

void GameScene::ShowLevelComplete() {
  // While the lose screen is up no completion is announced, so the two results do not overlap.
  if (auto lose = Presenter<Screens::LoseViewPresenter>(); lose && lose->IsShowing()) return;
  Messenger::Broadcast<>("lvcomplete");
}

void GameScene::LevelFailedHandler() {
  // The flag means that this run's outcome is settled. A second "lvfalse", or one after
  // "turnofftimer", is ignored until a start, replay or revive clears it.
  if (isLevelCompleted) return;
  isLevelCompleted = true;
  if (!currentLevel) return;
  ++counters_.failures;
  if (services_.EventPublisher)
    services_.EventPublisher->PublishAsync(Tracking::LevelFailed(currentLevel->Order())).Forget();
}

void GameScene::ReviveHandler() {
  if (auto hud = Hud()) {
    hud->ShowTimer();
    hud->ReviveTimer(ConfigFloat("revive_time", 60.0f));
  }
  // Reopens the run, so it can fail again and then be counted and published again.
  isLevelCompleted = false;
}

void GameScene::TurnOffTimerHandler() {
  if (isLevelCompleted) return;
  isLevelCompleted = true;
  Messenger::Broadcast<bool>("showgameplayelement", false);
  // An untimed level has no countdown to stop, so its HUD timer is left alone.
  if (currentLevel && currentLevel->CountDownTime() != 0.0f) {
    if (auto hud = Hud()) {
      hud->StopTimer();
      hud->HideTimer();
    }
  }
}

void GameScene::SkipLevel() {
  if (!currentLevel || !nextLevel) {
    Engine::Log::Error("[GameScene] skiplv without a level");
    return;
  }
  // Done before the next start, which then sees levelCleaned_ set and does not despawn the root
  // again.
  if (!levelCleaned_) CleanCurrentLevel();
  // A skip moves progress just as a win does, but publishes no LevelCompleted and does not raise
  // the win count.
  UpdateLevelProgress();
  // Taken from the skip's own records, before the next start changes the fields.
  const int startedOrder = nextLevel->Order();
  const bool premium = isPremiumLevel;
  if (services_.GameData) services_.GameData->SetCurrentLevelOrder(startedOrder);
  if (premium)
    OnPlayPremiumLevel(startedOrder);
  else
    OnPlayLevel(startedOrder);
  if (premium && services_.GameData) {
    // The mark opens the level the skip moved to, never less than what was opened before.
    const int mark = std::max(services_.GameData->PremiumTopUnlock(), startedOrder);
    services_.GameData->SetPremiumTopUnlock(mark);
    Engine::Log::Error("alo: " + std::to_string(mark));
  }
  Save();
}

Engine::Task<> GameScene::HintHandler() {
  if (!hintPlayer) co_return;
  // The locked pointer keeps this player alive during the await, even if a new start replaces the
  // hintPlayer field.
  auto player = hintPlayer.Lock();
  co_await player->ShowNextHint();
}

void GameScene::InterstitialClosedHandler(Ads::AdPlacement /*placement*/) {
  // Only an ad announced by ShowLevelCompleteInterstitial counts; other closings are ignored. The
  // flag is cleared before the signal, so one ad gives at most one completion.
  if (!showInterstitial) return;
  showInterstitial = false;
  ShowLevelComplete();
}

void GameScene::InterstitialShowFailedHandler(Ads::AdPlacement /*placement*/, Ads::AdError error) {
  Engine::Log::Error(
      Engine::Format("{0} {1} {2}", error.Placement.location, Ads::ToString(error.ErrorCode), error.Message));
  // A failed ad goes on like a closed one, otherwise the level would wait for a close that does
  // not come.
  if (!showInterstitial) return;
  showInterstitial = false;
  ShowLevelComplete();
}

void GameScene::ShowLevelCompleteInterstitial() {
  // Set before Show(), because a failure reported during that call would be ignored with the flag
  // still off.
  showInterstitial = true;
  if (auto manager = Neighbours::NeighbourServices::Get().AppOpenAdManager()) manager->SetResumeFromAds(true);
  if (services_.Ads)
    if (auto interstitial = services_.Ads->Interstitial()) interstitial->Show(Ads::AdPlacement{"LevelComplete"});
}

// Does the premium half of UpdateLevelProgress without looking at isPremiumLevel, so it is meant
// for when the current level is known to be premium.
void GameScene::UpdatePremiumLevelProgress() {
  auto data = services_.GameData;
  if (!data || !currentLevel || !nextLevel) return;
  data->SetCurrentPremiumLevelOrder(nextLevel->Order());
  if (currentLevel->Order() >= data->PremiumLevelTop()) data->SetPremiumLevelTop(nextLevel->Order());
  Save();
}

bool GameScene::CheckPremiumLevel() const {
  if (!currentLevel || !services_.PremiumLevelRepository) return false;
  for (const auto& level : services_.PremiumLevelRepository->GetAll())
    if (level && level->PrefabAddress() == currentLevel->PrefabAddress()) return true;
  return false;
}

// Endless; it stops only when its runner stops it. The interval is read again each round, so a
// changed setting applies from the next wait. With the default of 30 the tries come about 7, 37
// and 67 seconds after the start.
Engine::Routine GameScene::CollapsibleShow() {
  co_yield Engine::Routines::WaitForSeconds(7.0f);
  for (;;) {
    TryShowCollap();
    co_yield Engine::Routines::WaitForSeconds(ConfigFloat("time_reload_collap_ad", 30.0f));
  }
}

void GameScene::TryShowCollap() {
  auto manager = Neighbours::NeighbourServices::Get().AppOpenAdManager();
  // An app-open ad on screen skips this try; with no manager there is no such ad to wait for.
  if (manager && manager->IsShowingAd()) return;
  if (services_.CollapsibleBanner) services_.CollapsibleBanner->Load();
}

// ---- readers ----

template <class T>
std::shared_ptr<T> GameScene::Presenter() const {
  // Gives null when there is no scene presenter or no such view, so callers test the result. The
  // template's body is in this source file, so only code here can instantiate it.
  auto* presenter = ScenePresenter().TryGet();
  return presenter ? Screens::FindViewPresenter<T>(*presenter) : nullptr;
}

std::shared_ptr<Screens::GameplayViewPresenter> GameScene::Hud() const {
  return Presenter<Screens::GameplayViewPresenter>();
}

std::shared_ptr<const RemoteLevel::ILevelRepository> GameScene::Catalogue(bool premium) const {
  auto catalogue = premium ? services_.PremiumLevelRepository : services_.LevelRepository;
  if (!catalogue) Engine::Log::Error(std::string("[GameScene] no ") + (premium ? "premium" : "normal") + " catalogue");
  return catalogue;
}

// The scene keeps ownership; callers must not delete the pointer, and it is null when that
// catalogue was absent at entry.
LeveLoaders::ILevelLoader* GameScene::Loader(bool premium) const {
  return premium ? premiumLevelLoader.get() : levelLoader.get();
}

void GameScene::Save() {
  if (services_.SaveManager)
    services_.SaveManager->Save();
  else
    Engine::Log::Error("[GameScene] no save manager: progress is not saved");
}

// The fallback applies only when there is no configuration or no value for the key. A stored false
// is returned as false even with a fallback of true.
bool GameScene::ConfigFlag(std::string_view key, bool fallback) const {
  auto value = services_.Config ? services_.Config->GetValue(key) : nullptr;
  return value ? value->Boolean() : fallback;
}

int GameScene::ConfigInt(std::string_view key, int fallback) const {
  auto value = services_.Config ? services_.Config->GetValue(key) : nullptr;
  return value ? value->Int() : fallback;
}

float GameScene::ConfigFloat(std::string_view key, float fallback) const {
  auto value = services_.Config ? services_.Config->GetValue(key) : nullptr;
  return value ? value->Float() : fallback;
}

}  // namespace Games
