#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "kel/ui/base_view.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::UI {

// The logic of one screen or panel: finds its views under its transform, may have child
// presenters, and is shown, hidden, stepped and exited as a tree. Always held by shared_ptr
// (make_shared), because the localization service and child presenters refer to it.
class BaseViewPresenter : public Localization::ILocalizable, public std::enable_shared_from_this<BaseViewPresenter> {
 public:
  BaseViewPresenter(const Engine::Ref<BaseScenePresenter>& scenePresenter,
                    const Engine::Ref<Engine::Transform>& transform);
  ~BaseViewPresenter() override;
  BaseViewPresenter(const BaseViewPresenter&) = delete;
  BaseViewPresenter& operator=(const BaseViewPresenter&) = delete;

  // Only the first call registers views and children (the name is the framework's own).
  void Inititalize();
  void Show();
  void Hide();
  void Execute();
  void Exit();
  virtual void Focus() {}
  virtual void Unfocus() {}

  // Told the language when the presenter is shown and on every change while it is; empty here.
  void OnLocalizing(Localization::SystemLanguage /*language*/) override {}

  // The first child whose class is exactly T; null, false and an error line otherwise.
  template <class T>
  bool TryGetChild(std::shared_ptr<T>& child) const {
    for (const auto& c : children_) {
      const BaseViewPresenter& child_ = *c;
      if (typeid(child_) != typeid(T)) continue;
      {
        child = std::static_pointer_cast<T>(c);
        return true;
      }
    }
    child = nullptr;
    Engine::Log::Error("Child does not exist " + Util::ShortTypeName<T>());
    return false;
  }
  template <class T>
  Engine::Ref<T> GetView(bool includeChildren = true) const {
    if (auto* own = FindView(typeid(T))) return own->template As<T>();
    if (includeChildren)
      for (const auto& c : children_)
        if (auto* view = c->FindView(typeid(T))) return view->template As<T>();
    Engine::Log::Error("View does not exist " + Util::ShortTypeName<T>());
    return {};
  }
  template <class T>
  bool HasView() const {
    return FindView(typeid(T)) != nullptr;
  }

  // The parent presenter; the presenter itself when it is top-level.
  std::shared_ptr<BaseViewPresenter> Parent();
  bool IsChildPresenter() const { return !parent_.expired(); }
  bool IsShowing() const { return isShowing_; }
  bool Initialized() const { return initialized_; }
  const std::vector<std::shared_ptr<BaseViewPresenter>>& Children() const { return children_; }

  Engine::Event<> OnShowing;
  Engine::Event<> OnHiding;
  Engine::Event<> OnExiting;

 protected:
  virtual void AddViews() = 0;
  virtual void AddChildren() = 0;
  virtual void AfterAllChildrenShown() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnExecute() {}
  virtual void OnExit() {}

  void AddChild(const std::shared_ptr<BaseViewPresenter>& child, bool startingPresenter = true);

  // The first T under Transform (inactive ones included) whose instance id is `id`. One view per
  // class: a second AddView for a class already registered, or one that finds a view already
  // registered under its own class, logs and returns that view.
  template <class T>
  Engine::Ref<T> AddView(const std::string& id = "default", bool startingView = true) {
    if (auto* existing = FindView(typeid(T))) {
      Engine::Log::Error("Duppicated view " + Util::ShortTypeName<T>());
      return existing->template As<T>();
    }
    if (auto* root = transform_.TryGet()) {
      for (auto& view : root->GetSceneObject().template GetComponentsInChildren<T>(true)) {
        if (!view || view->InstanceId() != id) continue;
        // Views are stored under their run-time class, so asking again under a base class finds
        // the same view; registering it twice would show it twice.
        if (IsRegistered(*view)) {
          Engine::Log::Error("Duppicated view " + Util::ShortTypeName<T>());
          return view;
        }
        RegisterView(Engine::Ref<BaseView>(view), startingView);
        return view;
      }
    }
    Engine::Log::Error("View does not exist " + Util::ShortTypeName<T>());
    return {};
  }

  // Unregisters from the scene presenter, hides, exits, and returns every view to the pool.
  void DestroyPresenter();
  template <class T>
  void LoadScene() {
    if (auto context = context_.Lock()) context->template LoadSceneAsync<T>();
  }
  std::string GetLocalizedString(std::string_view id);
  template <class First, class... Rest>
  std::string GetLocalizedString(std::string_view id, const First& first, const Rest&... rest) {
    auto service = Services::ServiceLocator::GetService<Localization::ILocalizationService>();
    if (!service) return MissingLocalization(id);
    return service->GetLocalizedString(id, first, rest...);
  }

  const Engine::Ref<Engine::Transform>& Transform() const { return transform_; }
  const Engine::Ref<SceneManagement::BaseContext>& Context() const { return context_; }
  const Engine::Ref<BaseScenePresenter>& ScenePresenter() const { return scenePresenter_; }

 private:
  const Engine::Ref<BaseView>* FindView(std::type_index type) const;
  bool IsRegistered(const BaseView& view) const;
  void RegisterView(const Engine::Ref<BaseView>& view, bool startingView);
  static std::string MissingLocalization(std::string_view id);

  std::vector<std::pair<std::type_index, Engine::Ref<BaseView>>> views_;
  std::vector<Engine::Ref<BaseView>> startingViews_;
  std::vector<std::shared_ptr<BaseViewPresenter>> children_;
  std::vector<std::shared_ptr<BaseViewPresenter>> startingChildren_;
  std::weak_ptr<BaseViewPresenter> parent_;
  Engine::Ref<Engine::Transform> transform_;
  Engine::Ref<SceneManagement::BaseContext> context_;
  Engine::Ref<BaseScenePresenter> scenePresenter_;
  bool isShowing_ = false;
  bool initialized_ = false;
};

// A presenter whose parent has class P; a parent of another class is logged and read as null.
template <class P>
class BaseViewPresenterOf : public BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;
  std::shared_ptr<P> Parent() {
    auto parent = BaseViewPresenter::Parent();
    auto typed = std::dynamic_pointer_cast<P>(parent);
    if (parent && !typed) Engine::Log::Error("Parent presenter is not a " + Util::FullTypeName<P>());
    return typed;
  }
};

}  // namespace Kel::UI
