#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/templates/template.hpp"
#include "engine/ui/canvas.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::SceneManagement {
class BaseSceneController;
}

namespace Kel::UI {

class BaseViewPresenter;

// Root of a scene's interface: keeps the scene's screen presenters, finds them by class and id,
// and passes the controller's execute, exit and focus calls on to all of them.
class BaseScenePresenter : public Engine::Component {
 public:
  using PresenterPtr = std::shared_ptr<BaseViewPresenter>;
  static constexpr const char* kDefaultId = "default";

  bool WantsFrameSteps() const override { return false; }

  virtual void Initialize(SceneManagement::BaseSceneController& sceneController);
  virtual void Show() {}
  virtual void Hide();
  virtual void Execute();
  virtual void Exit();
  virtual void Focus();
  virtual void Unfocus();

  // Registers and initialises the presenter; a repeated (class, id) pair is refused with an error.
  void AddViewPresenter(const PresenterPtr& presenter, const std::string& id = kDefaultId);
  // Unregisters every id of the presenter's class (other presenters of that class keep receiving
  // the fan-out calls, but are no longer found by id).
  void RemoveViewPresenter(const PresenterPtr& presenter);
  void RemoveViewPresenter(const BaseViewPresenter* presenter);
  // Null (logged) for a class with no entry; an id never registered under a known class is a
  // usage error (std::out_of_range).
  PresenterPtr GetViewPresenter(std::type_index type, const std::string& id = kDefaultId) const;
  template <class T>
  std::shared_ptr<T> GetViewPresenter(const std::string& id = kDefaultId) const {
    auto it = lookup_.find(typeid(T));
    if (it == lookup_.end()) {
      LogTypeNotFound(Util::FullTypeName<T>());
      return nullptr;
    }
    return std::static_pointer_cast<T>(FindId(it->second, id));
  }
  template <class T>
  bool HasViewPresenter(const std::string& key = kDefaultId) const {
    auto it = lookup_.find(typeid(T));
    return it != lookup_.end() && it->second.count(key) != 0;
  }
  // Spawns a view from the pool as the first child, stretched over this presenter's rectangle.
  Engine::Ref<Engine::RectTransform> AddViewDynamic(const std::shared_ptr<Engine::Template>& viewTemplate);

  const Engine::Ref<Engine::Canvas>& Canvas() const { return canvas_; }
  const Engine::Ref<Engine::Transform>& Transform() const { return transform_; }
  const Engine::Ref<SceneManagement::BaseSceneController>& SceneController() const { return sceneController_; }
  const std::vector<PresenterPtr>& Presenters() const { return presenters_; }

 private:
  using IdMap = std::unordered_map<std::string, PresenterPtr>;
  static const PresenterPtr& FindId(const IdMap& ids, const std::string& id);
  static void LogTypeNotFound(const std::string& text);

  std::vector<PresenterPtr> presenters_;
  std::unordered_map<std::type_index, IdMap> lookup_;
  Engine::Ref<Engine::Canvas> canvas_;
  Engine::Ref<Engine::Transform> transform_;
  Engine::Ref<SceneManagement::BaseSceneController> sceneController_;
};

// The generic form: the controller typed as T. A controller of another class is logged and
// Initialize(T&) is skipped rather than cast wrongly.
template <class T>
class BaseScenePresenterOf : public BaseScenePresenter {
 public:
  using BaseScenePresenter::Initialize;
  void Initialize(SceneManagement::BaseSceneController& sceneController) override {
    BaseScenePresenter::Initialize(sceneController);
    if (auto* typed = dynamic_cast<T*>(&sceneController))
      Initialize(*typed);
    else
      Engine::Log::Error("Scene controller is not a " + Util::FullTypeName<T>());
  }
  virtual void Initialize(T& /*sceneController*/) {}

  Engine::Ref<T> SceneController() const {
    const auto& base = BaseScenePresenter::SceneController();
    return base ? base.template As<T>() : Engine::Ref<T>{};
  }
};

}  // namespace Kel::UI
