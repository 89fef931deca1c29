#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/registry/type_ref.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/routines/routine.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "engine/tasks/async.hpp"
#include "kel/scene_management/asset_preloader.hpp"
#include "kel/scene_management/scene_data.hpp"
#include "kel/scene_management/short_term_memory.hpp"

namespace Kel::SceneManagement {

class ISceneController;
class BaseLoadingScene;
class BaseSceneTransition;
class LoadingSceneOperation;

// Anything that can start a scene change by controller class.
class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;
  template <class T>
  void LoadSceneAsync() {
    LoadSceneTypeAsync(typeid(T));
  }
  virtual void LoadSceneTypeAsync(std::type_index type) = 0;

 protected:
  ISceneLoader() = default;
  ISceneLoader(const ISceneLoader&) = default;
  ISceneLoader& operator=(const ISceneLoader&) = default;
};

// The one component that lives for the whole run: it keeps the scene table, drives the active
// scene's controller, hands focus, pause and quit over, and changes scenes behind an exit
// transition, a loading screen and an enter transition. The game derives it exactly once.
class BaseContext : public Engine::Component, public ISceneLoader {
 public:
  BaseContext();
  ~BaseContext() override;

  // Refused (silently) while a load is running; logged when the class has no scene data.
  void LoadSceneTypeAsync(std::type_index type) final;

  virtual void Reset();

  bool IsInitialized() const { return isInitialized_; }
  bool IsLoading() const { return isLoading_; }
  // Created by Initialize; null before.
  ShortTermMemory* GetShortTermMemory() const { return shortTermMemory_.get(); }
  const std::shared_ptr<AssetPreloader>& Preloader() const { return assetPreloader_; }
  // The controller of the active scene, or null.
  ISceneController* CurrentSceneController() const;
  const std::shared_ptr<SceneData>& CurrentSceneData() const { return currentSceneData_; }

  template <class T>
  void AddAsset(const std::string& id, std::shared_ptr<T> asset) {
    if (assetPreloader_) assetPreloader_->template AddAsset<T>(id, std::move(asset));
  }
  template <class T>
  void RequestAsset(const std::string& id, const std::string& path) {
    if (assetPreloader_) assetPreloader_->template Request<T>(id, path);
  }
  template <class T>
  std::shared_ptr<T> GetRequestedAsset(const std::string& id) const {
    return assetPreloader_ ? assetPreloader_->template GetAsset<T>(id) : nullptr;
  }
  template <class T>
  bool HasRequestedAsset(const std::string& id) const {
    return assetPreloader_ && assetPreloader_->template HasRequest<T>(id);
  }

  // The recorded (surviving) instance of this run, or null.
  static Engine::Ref<BaseContext> Instance();

  // Set in the context's scene template.
  Engine::TypeRef _startingScene;
  std::vector<Engine::AssetRef<SceneData>> _sceneData;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

  virtual void PreInitialize() {}
  virtual void OnQuit() {}
  virtual void OnPause(bool /*pause*/) {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void StartChangeScene() {}
  // Overrides await the base first.
  virtual Engine::Task<> Initialize();
  virtual void OnLoadSceneProgress(float /*percentage*/) {}
  virtual void OnLoadSceneComplete() {}

  void SetInitialized(bool value) { isInitialized_ = value; }

  template <class T>
  std::string GetScenePath() const {
    return GetScenePath(typeid(T));
  }
  // The first controller on a root object of the active scene, whatever its class, once T is known.
  template <class T>
  Engine::Ref<ISceneController> GetSceneController() const {
    return GetSceneController(typeid(T));
  }

  std::shared_ptr<SceneData> GetSceneTypeMapping(std::type_index type) const;
  bool HasSceneType(std::type_index type) const;
  std::string GetScenePath(std::type_index type) const;
  Engine::Ref<ISceneController> GetSceneController(std::type_index type) const;

  // The running messenger clean-up of Reset, if any.
  Engine::RoutineHandle MessengerCleanupRoutine() const { return resetMessengerCor_; }
  Engine::RoutineHandle LoadingRoutine() const { return loadingRoutine_; }

 private:
  void OnSceneLoaded();
  Engine::Task<> EnterFirstScene();
  Engine::Routine LoadingProgress(std::type_index nextSceneType, std::shared_ptr<Engine::SceneLoadHandle> operation);
  Engine::Routine CleanUpMessenger();
  Engine::Ref<BaseLoadingScene> StartLoadingScene(const SceneData::TemplatePtr& prefab);
  Engine::Ref<BaseSceneTransition> CreateSceneTransition(const SceneData::TemplatePtr& prefab);
  std::string CurrentSceneName() const;

  std::unordered_map<std::type_index, std::shared_ptr<SceneData>> sceneLookup_;
  Engine::Ref<ISceneController> currentController_;
  std::shared_ptr<SceneData> currentSceneData_;
  std::shared_ptr<SceneData> nextSceneData_;
  std::shared_ptr<AssetPreloader> assetPreloader_;
  std::shared_ptr<ShortTermMemory> shortTermMemory_;
  bool isInitialized_ = false;
  bool isLoading_ = false;
  bool isRecordedInstance_ = false;
  bool entering_ = false;
  Engine::RoutineHandle resetMessengerCor_;
  Engine::RoutineHandle loadingRoutine_;
  Engine::SceneManager::SubscriptionId sceneLoadedSubscription_ = 0;
};

}  // namespace Kel::SceneManagement
