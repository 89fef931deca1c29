/*
 * Keeps one context alive across scenes and moves the game from scene to scene. The first scene is
 * entered from the scene-loaded callback through EnterFirstScene; later changes start in
 * LoadSceneTypeAsync and run on in the LoadingProgress routine. The two sides of a change meet in
 * isLoading_: the routine lets the new scene activate and waits until OnSceneLoaded clears the
 * flag. Both paths then find the controller on a root object, initialize it, let it request assets
 * and only then enter it. Transitions and loading screens come from the pool service and are
 * optional, so a missing one is logged and the scene is entered without it.
 */
#include "kel/scene_management/base_context.hpp"

#include <algorithm>
#include <chrono>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/scene_management/loading_scene.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::SceneManagement {
namespace {

// The class-wide record of the surviving context, per engine so every fresh engine starts clean.
struct ContextModule final : Engine::IEngineModule {
  Engine::Ref<BaseContext> instance;
};

ContextModule& Module() { return Engine::Player::Module<ContextModule>(); }

std::string TypeName(std::type_index type) {
  if (const auto* info = Engine::TypeRegistry::Instance().Find(type)) return info->shortName;
  return Util::ShortTypeName(type.name());
}

// Gives null when no pool service is registered; the callers then return an empty ref, which the
// scene code treats as nothing to show.
std::shared_ptr<Pools::IPoolService> PoolService() {
  auto pool = Services::ServiceLocator::GetService<Pools::IPoolService>();
  if (!pool) Engine::Log::Error("Pool service is not registered; scene transitions and loading screens are skipped");
  return pool;
}

}  // namespace

BaseContext::BaseContext() = default;
BaseContext::~BaseContext() = default;

Engine::Ref<BaseContext> BaseContext::Instance() {
  auto* module = Engine::Player::TryModule<ContextModule>();
  return module ? module->instance : Engine::Ref<BaseContext>{};
}

// The first context to wake is recorded and survives scene changes; a later one destroys its own
// scene object. A duplicate keeps isRecordedInstance_ false, which turns its other engine
// callbacks into no-ops.
void BaseContext::Awake() {
  auto& module = Module();
  if (!module.instance) {
    module.instance = Engine::RefTo<BaseContext>(this);
    isRecordedInstance_ = true;
    Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef());
    PreInitialize();
  } else if (module.instance.TryGet() != this) {
    Engine::Object::Destroy(SceneObjectRef());
  }
}

void BaseContext::OnEnable() {
  // A duplicate that is about to vanish must not enter the first scene a second time.
  if (!isRecordedInstance_ || sceneLoadedSubscription_ != 0) return;
  // The callback holds a ref rather than `this`, so a call that comes after the context is
  // destroyed does nothing.
  auto self = Engine::RefTo<BaseContext>(this);
  sceneLoadedSubscription_ = Engine::SceneManager::SubscribeSceneLoaded([self](Engine::Scene&, Engine::LoadSceneMode) {
    if (auto* context = self.TryGet()) context->OnSceneLoaded();
  });
}

void BaseContext::OnDisable() {
  if (sceneLoadedSubscription_ == 0) return;
  Engine::SceneManager::UnsubscribeSceneLoaded(sceneLoadedSubscription_);
  // Zero means not subscribed, so a later OnEnable can subscribe again.
  sceneLoadedSubscription_ = 0;
}

void BaseContext::OnDestroy() {
  if (!isRecordedInstance_) return;
  // Clears the record only while it still points at this object, so the record of another context
  // is left alone.
  if (auto* module = Engine::Player::TryModule<ContextModule>(); module && module->instance.RawUnchecked() == this)
    module->instance = nullptr;
}

// During a scene change this ends the wait in LoadingProgress; otherwise it starts the first
// entry. entering_ keeps a second scene load from starting another entry while the first one is
// suspended.
void BaseContext::OnSceneLoaded() {
  if (isLoading_) {
    // On a change this hook runs before the new controller is looked up, and with isLoading_ still
    // true; EnterFirstScene calls it after Enter instead.
    OnLoadSceneComplete();
    isLoading_ = false;
    return;
  }
  if (isInitialized_ || entering_) return;
  // The context is a parameter, not a capture: the coroutine frame keeps its parameters, while
  // captures would die with the temporary lambda at the end of this statement.
  [](BaseContext& context) -> Engine::Task<> {
    context.entering_ = true;
    try {
      co_await context.EnterFirstScene();
    } catch (const std::exception& error) {
      Engine::Log::Exception(error);
    }
    // Reached after a caught exception too, so a later scene load can try the first entry again if
    // isInitialized_ is still false.
    context.entering_ = false;
  }(*this)
                                  .Forget();
}

// Starts over with an empty preloader, memory and scene table. Entries without data or a scene
// type are logged and skipped, so one bad entry does not block the others.
Engine::Task<> BaseContext::Initialize() {
  assetPreloader_ = std::make_shared<AssetPreloader>();
  shortTermMemory_ = std::make_shared<ShortTermMemory>();
  sceneLookup_.clear();
  for (const auto& entry : _sceneData) {
    const auto& data = entry.Shared();
    if (!data) {
      Engine::Log::Error("Scene mapping is misisng. Please check scene data");
      continue;
    }
    auto type = data->SceneType();
    if (!type) {
      Engine::Log::Error("Scene Type is missing. Please check scene controller type of " + data->SceneName());
      continue;
    }
    // The first entry for a type wins; a duplicate is only logged.
    auto [it, added] = sceneLookup_.try_emplace(*type, data);
    if (!added)
      Engine::Log::Error("Duplicate scene data type between " + it->second->SceneName() + " and " + data->SceneName());
  }
  co_return;
}

Engine::Task<> BaseContext::EnterFirstScene() {
  co_await Initialize();
  const Engine::TypeInfo* starting = _startingScene.Resolve();
  if (!starting) {
    Engine::Log::Error("Starting scene type is missing or unknown: '" + _startingScene.Name() + "'");
    co_return;
  }
  currentSceneData_ = GetSceneTypeMapping(starting->cppType);
  if (!currentSceneData_) co_return;
  auto controllerType = currentSceneData_->SceneType();
  currentController_ = GetSceneController(controllerType ? *controllerType : starting->cppType);
  if (!currentController_) {
    Engine::Log::Error("No scene controller on a root object of scene " + currentSceneData_->SceneName());
    co_return;
  }
  // Spawned before the assets are requested but started only after the controller has entered.
  auto enterTransition = CreateSceneTransition(currentSceneData_->EnterTransitionPrefab());
  currentController_->Initialize(*this);
  co_await currentController_->RequestAssets();
  // The scene may have gone while its assets were requested.
  auto* controller = currentController_.TryGet();
  if (!controller) co_return;
  controller->Enter();
  if (auto* transition = enterTransition.TryGet()) transition->StartTransition();
  OnLoadSceneComplete();
}

std::shared_ptr<SceneData> BaseContext::GetSceneTypeMapping(std::type_index type) const {
  auto it = sceneLookup_.find(type);
  if (it == sceneLookup_.end()) {
    Engine::Log::Error("Null mapping at type " + TypeName(type));
    return nullptr;
  }
  return it->second;
}

bool BaseContext::HasSceneType(std::type_index type) const { return sceneLookup_.count(type) != 0; }

// Gives an empty string for an unmapped type; LoadSceneTypeAsync checks the type first, so it does
// not pass that on to the engine.
std::string BaseContext::GetScenePath(std::type_index type) const {
  auto it = sceneLookup_.find(type);
  if (it == sceneLookup_.end()) {
    Engine::Log::Error("Scene type not found " + TypeName(type));
    return {};
  }
  return it->second->SceneName();
}

Engine::Ref<ISceneController> BaseContext::GetSceneController(std::type_index type) const {
  if (!HasSceneType(type)) {
    Engine::Log::Error("Scene type not found " + TypeName(type));
    return {};
  }
  // The first controller on a root, whatever its class: callers that need a class check it
  // themselves (the typed forms of the controller do).
  for (const auto& root : Engine::SceneManager::GetActiveScene().GetRootObjects()) {
    if (!root) continue;
    if (auto controller = root->GetComponent<ISceneController>()) return controller;
  }
  return {};
}

ISceneController* BaseContext::CurrentSceneController() const { return currentController_.TryGet(); }

std::string BaseContext::CurrentSceneName() const {
  return currentSceneData_ ? currentSceneData_->SceneName() : std::string();
}

void BaseContext::Update() {
  if (!isInitialized_) return;
  auto* controller = currentController_.TryGet();
  // The controller is set before it is entered, so IsEnter keeps Execute from running while its
  // assets are still being requested.
  if (controller && controller->IsEnter()) controller->Execute();
}

void BaseContext::OnApplicationFocus(bool hasFocus) {
  if (!isRecordedInstance_ || !isInitialized_) return;
  OnFocus(hasFocus);
  if (auto* controller = currentController_.TryGet()) {
    if (hasFocus)
      controller->Focus();
    else
      controller->Unfocus();
  }
}

void BaseContext::OnApplicationPause(bool pause) {
  if (!isRecordedInstance_ || !isInitialized_) return;
  OnPause(pause);
}

// Unlike focus and pause, quitting does not need isInitialized_, so OnQuit also runs when no scene
// was ever entered.
void BaseContext::OnApplicationQuit() {
  if (!isRecordedInstance_) return;
  OnQuit();
}

// KillAll also ends a running preload batch, whose guard then clears its loading state;
// LoadingProgress watches for that. With isInitialized_ false, updates, focus and pause stop, and
// the next scene load outside a change enters the starting scene again.
void BaseContext::Reset() {
  Engine::RoutineScheduler::KillAll();
  if (auto pool = Services::ServiceLocator::GetService<Pools::IPoolService>()) pool->Reset();
  isInitialized_ = false;
  // A second Reset before the end of the frame replaces the pending cleanup instead of adding
  // another.
  if (resetMessengerCor_) Engine::StopRoutine(resetMessengerCor_);
  resetMessengerCor_ = Engine::StartRoutine(*this, CleanUpMessenger());
}

Engine::Routine BaseContext::CleanUpMessenger() {
  co_yield Engine::Routines::WaitForEndOfFrame{};
  EventSystem::Messenger::Cleanup(true);
  resetMessengerCor_ = {};
}

// Calls made while a change is under way are ignored, and an unknown type returns before anything
// is touched. The old controller exits before the preloader is cleared, so Exit can still read its
// preloaded assets.
void BaseContext::LoadSceneTypeAsync(std::type_index type) {
  if (isLoading_) return;
  const auto started = std::chrono::steady_clock::now();
  if (!HasSceneType(type)) {
    Engine::Log::Error("Scene type does not exist");
    return;
  }
  Engine::Time::SetTimeScale(1.0f);
  // Exit is told whether the same scene is being reloaded, by comparing the controller's dynamic
  // class with the requested type.
  if (auto* controller = currentController_.TryGet()) controller->Exit(std::type_index(typeid(*controller)) == type);
  if (assetPreloader_) assetPreloader_->Clear();
  auto operation = std::make_shared<Engine::SceneLoadHandle>(Engine::SceneManager::LoadSceneAsync(GetScenePath(type)));
  // Set before the scene can activate: with the flag false, OnSceneLoaded would not take this load
  // for a scene change.
  isLoading_ = true;
  loadingRoutine_ = Engine::StartRoutine(*this, LoadingProgress(type, operation));
  // Measures only the work of starting the change, not the load itself.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  Engine::Log::Info("CheckTime LoadScene 1:  Execution Time:   " + std::to_string(elapsed) + "ms");
}

Engine::Routine BaseContext::LoadingProgress(std::type_index nextSceneType,
                                             std::shared_ptr<Engine::SceneLoadHandle> operation) {
  // Holds the new scene back until the exit transition is done and the loading screen has been
  // started.
  operation->SetAllowSceneActivation(false);
  auto exitTransition = CreateSceneTransition(currentSceneData_ ? currentSceneData_->ExitTransitionPrefab() : nullptr);
  if (auto* transition = exitTransition.TryGet()) transition->StartTransition();
  // A transition that went back to the pool and was destroyed counts as done.
  while (exitTransition && !exitTransition->IsDone()) co_yield nullptr;

  // currentSceneData_ still describes the scene being left, so the exit transition and loading
  // screen are that scene's own.
  nextSceneData_ = GetSceneTypeMapping(nextSceneType);
  auto loadingScene = StartLoadingScene(currentSceneData_ ? currentSceneData_->LoadingScenePrefab() : nullptr);
  auto endLoadingScreen = [&loadingScene] {
    if (auto* screen = loadingScene.TryGet()) screen->EndLoading();
  };

  // First half of the bar: the engine's load, 0.05 to 0.5.
  const LoadingSceneOperation loadOperation(*operation);
  do {
    const float percentage = loadOperation.Progress() * 0.5f;
    if (auto* screen = loadingScene.TryGet()) screen->LoadingProgress(percentage);
    OnLoadSceneProgress(percentage);
    // The load is only waited for up to 0.9, because it cannot finish while activation is held
    // back.
    co_yield nullptr;
  } while (operation->Progress() < 0.9f);

  operation->SetAllowSceneActivation(true);
  while (isLoading_) {
    if (operation->IsDone() && operation->Status() == Engine::AsyncStatus::Failed) {
      // The engine logged why; without a new scene there is nothing to enter.
      Engine::Log::Error("Scene change stopped: scene " +
                         (nextSceneData_ ? nextSceneData_->SceneName() : std::string()) + " did not load");
      // A failed load brings no scene-loaded callback, so the flag is cleared here; otherwise
      // every later scene change would be refused.
      isLoading_ = false;
      endLoadingScreen();
      co_return;
    }
    co_yield nullptr;
  }

  currentController_ = GetSceneController(nextSceneType);
  if (!currentController_) {
    Engine::Log::Error("No scene controller on a root object of scene " +
                       (nextSceneData_ ? nextSceneData_->SceneName() : std::string()));
    endLoadingScreen();
    co_return;
  }
  currentController_->Initialize(*this);
  {
    auto request = currentController_->RequestAssets();
    while (!request.IsCompleted()) co_yield nullptr;
    // A failed request is logged and the scene is still entered, with whatever was queued before
    // the failure.
    if (request.IsFaulted() || request.IsCanceled()) Engine::Log::Exception(request.Exception());
  }

  // Second half of the bar: the preloaded assets, or a one-second ramp when there are none.
  if (assetPreloader_ && assetPreloader_->HasAnyRequest()) {
    // Relies on the scheduler having taken the routine's first step before the loop below: until
    // then IsLoading is false and IsDone keeps its old value.
    Engine::RoutineScheduler::Run(assetPreloader_->LoadingProcessSynchronous());
    while (!assetPreloader_->IsDone()) {
      if (!assetPreloader_->IsLoading()) {
        // Killed half-way (a reset): waiting would never end.
        Engine::Log::Warning("Asset preloading stopped before it finished; entering the scene without it");
        break;
      }
      // Maps the batch's progress onto the upper half: 0.4 shows as 0.7.
      if (auto* screen = loadingScene.TryGet()) screen->LoadingProgress(assetPreloader_->Progress() * 0.5f + 0.5f);
      co_yield nullptr;
    }
    co_yield nullptr;
  } else {
    float t = 0.0f;
    float percentage = 0.0f;
    do {
      t += Engine::Time::DeltaTime();
      // The clamp makes the last value exactly 1.0, which ends the loop. With frames of 0.25 s the
      // bar shows 0.625, 0.75, 0.875 and 1.0.
      percentage = 0.5f + 0.5f * std::clamp(t, 0.0f, 1.0f);
      if (auto* screen = loadingScene.TryGet()) screen->LoadingProgress(percentage);
      co_yield nullptr;
    } while (percentage < 1.0f);
    co_yield nullptr;
  }

  // Switched before Enter, so CurrentSceneName already gives the new scene while the controller
  // enters.
  currentSceneData_ = nextSceneData_;
  if (auto* controller = currentController_.TryGet()) controller->Enter();
  co_yield nullptr;

  // Spawned while the loading screen is still up, but started only after unused assets are
  // unloaded, so the transition does not play during that work.
  auto enterTransition = CreateSceneTransition(nextSceneData_ ? nextSceneData_->EnterTransitionPrefab() : nullptr);
  endLoadingScreen();
  co_yield nullptr;

  auto unload = Engine::Assets::UnloadUnusedAssets();
  do {
    co_yield nullptr;
  } while (!unload.IsDone());

  if (auto* transition = enterTransition.TryGet()) transition->StartTransition();
}

Engine::Ref<BaseLoadingScene> BaseContext::StartLoadingScene(const SceneData::TemplatePtr& prefab) {
  if (!prefab) {
    Engine::Log::Error("Missing Loading Scene prefab in scene " + CurrentSceneName());
    return {};
  }
  auto pool = PoolService();
  if (!pool) return {};
  auto screen = pool->Spawn<BaseLoadingScene>(prefab);
  if (auto* s = screen.TryGet()) s->StartLoading(*this);
  return screen;
}

// Only spawns the transition; the caller starts it. The error names the current scene, which is
// the one being left for an exit transition and the new one for an enter transition.
Engine::Ref<BaseSceneTransition> BaseContext::CreateSceneTransition(const SceneData::TemplatePtr& prefab) {
  if (!prefab) {
    Engine::Log::Error("Missing Loading Transition prefab in scene " + CurrentSceneName());
    return {};
  }
  auto pool = PoolService();
  if (!pool) return {};
  return pool->Spawn<BaseSceneTransition>(prefab);
}

}  // namespace Kel::SceneManagement
