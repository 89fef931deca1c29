#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/tasks/async.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::UI {
class BaseScenePresenter;
}

namespace Kel::SceneManagement {

class BaseContext;

// What the application context sees of a scene's controller.
class ISceneController {
 public:
  virtual ~ISceneController() = default;
  virtual bool IsInitialized() const = 0;
  virtual bool IsEnter() const = 0;
  virtual void Initialize(BaseContext& context) = 0;
  virtual Engine::Task<> RequestAssets() = 0;
  virtual void Enter() = 0;
  virtual void Exit(bool reload) = 0;
  virtual void Execute() = 0;
  virtual void Focus() = 0;
  virtual void Unfocus() = 0;

 protected:
  ISceneController() = default;
  ISceneController(const ISceneController&) = default;
  ISceneController& operator=(const ISceneController&) = default;
};

// Stands in where a scene has no controller: never initialised, never entered, so never stepped.
class NullSceneController final : public ISceneController {
 public:
  bool IsInitialized() const override { return false; }
  bool IsEnter() const override { return false; }
  void Initialize(BaseContext&) override {}
  Engine::Task<> RequestAssets() override { co_return; }
  void Enter() override {}
  void Exit(bool) override {}
  void Execute() override {}
  void Focus() override {}
  void Unfocus() override {}
  // An empty sequence of progress values.
  static constexpr int AssetPreloadCoroutine() { return 0; }
  void InitializeUI() {}
};

// The usual controller: owns the scene's root presenter and turns the context's calls into the
// presenter's initialise, execute, focus and exit calls.
class BaseSceneController : public Engine::Component, public ISceneController {
 public:
  bool WantsFrameSteps() const override { return false; }

  bool IsInitialized() const final { return isInitialized_; }
  bool IsEnter() const final { return isEnter_; }
  void Initialize(BaseContext& context) final;
  void Enter() final;

  Engine::Task<> RequestAssets() override = 0;
  void Exit(bool reload) override;
  void Execute() override;
  void Focus() override;
  void Unfocus() override;

  const Engine::Ref<BaseContext>& Context() const { return context_; }
  const Engine::Ref<UI::BaseScenePresenter>& ScenePresenter() const { return _scenePresenter; }

  // Set in the scene template.
  Engine::Ref<UI::BaseScenePresenter> _scenePresenter;

 protected:
  virtual void AfterPresenterInitialization() {}
  virtual void OnEnter() {}

  // Queues an asset for the loading screen's preload batch; both texts must be given.
  template <class T>
  void RequestAsset(const std::string& id, const std::string& path);
  template <class T>
  std::shared_ptr<T> GetRequestedAsset(const std::string& id) const;
  template <class T>
  bool HasRequestedAsset(const std::string& id) const;

 private:
  bool CheckAssetRequest(const std::string& id, const std::string& path) const;

  Engine::Ref<BaseContext> context_;
  bool isInitialized_ = false;
  bool isEnter_ = false;
};

namespace Detail {
// A typed view of a handle; a value of another class is reported once per call and read as null,
// so a scene wired to the wrong classes fails with a log line instead of a bad cast.
template <class T, class B>
Engine::Ref<T> TypedOrNull(const Engine::Ref<B>& value, std::string_view what) {
  if (!value) return {};
  auto typed = value.template As<T>();
  if (!typed) Engine::Log::Error(std::string(what) + " is not a " + Util::FullTypeName<T>());
  return typed;
}
}  // namespace Detail

// The two generic forms: Context typed as TContext, and (second) ScenePresenter typed as TPresenter.
template <class TContext, class TPresenter = void>
class BaseSceneControllerOf : public BaseSceneController {
 public:
  Engine::Ref<TContext> Context() const {
    return Detail::TypedOrNull<TContext>(BaseSceneController::Context(), "Context");
  }
  Engine::Ref<TPresenter> ScenePresenter() const {
    return Detail::TypedOrNull<TPresenter>(BaseSceneController::ScenePresenter(), "Scene presenter");
  }
};

template <class TContext>
class BaseSceneControllerOf<TContext, void> : public BaseSceneController {
 public:
  Engine::Ref<TContext> Context() const {
    return Detail::TypedOrNull<TContext>(BaseSceneController::Context(), "Context");
  }
};

template <class T>
void BaseSceneController::RequestAsset(const std::string& id, const std::string& path) {
  if (!CheckAssetRequest(id, path)) return;
  if (auto context = context_.Lock()) context->template RequestAsset<T>(id, path);
}

template <class T>
std::shared_ptr<T> BaseSceneController::GetRequestedAsset(const std::string& id) const {
  auto context = context_.Lock();
  return context ? context->template GetRequestedAsset<T>(id) : nullptr;
}

template <class T>
bool BaseSceneController::HasRequestedAsset(const std::string& id) const {
  auto context = context_.Lock();
  return context && context->template HasRequestedAsset<T>(id);
}

}  // namespace Kel::SceneManagement
