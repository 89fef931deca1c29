/*
 * Keeps every accepted presenter in two places: presenters_ holds them in registration order for
 * the fan-out calls, and lookup_ maps run-time class and then id to a presenter for searches.
 * Initialize runs first, because view presenters read the controller from here in their
 * constructors. The fan-out methods loop over a copy of presenters_, so a presenter may add or
 * remove presenters while it is being called. One removed during the loop is still called in that
 * round, and one added waits for the next.
 */
#include "kel/ui/base_scene_presenter.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/extensions/transform_extension.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/ui/base_view_presenter.hpp"

namespace Kel::UI {

void BaseScenePresenter::Initialize(SceneManagement::BaseSceneController& sceneController) {
  sceneController_ = Engine::RefTo<SceneManagement::BaseSceneController>(&sceneController);
  transform_ = GetSceneObject().TransformRef();
  lookup_.clear();
  canvas_ = GetComponent<Engine::Canvas>();
}

void BaseScenePresenter::AddViewPresenter(const PresenterPtr& presenter, const std::string& id) {
  if (!presenter) return;
  const BaseViewPresenter& object = *presenter;
  // typeid on a reference to the object gives its run-time class, so a presenter passed as a base
  // pointer is still filed under its derived class.
  auto& ids = lookup_[std::type_index(typeid(object))];
  if (ids.count(id)) {
    Engine::Log::Error("Duplicate adding view presenter " + Util::FullTypeName(typeid(object)) + " " + id);
    return;
  }
  // Stored before it is initialised, so the presenter can already be found while its own AddViews
  // and AddChildren run.
  ids.emplace(id, presenter);
  presenters_.push_back(presenter);
  presenter->Inititalize();
}

void BaseScenePresenter::RemoveViewPresenter(const PresenterPtr& presenter) { RemoveViewPresenter(presenter.get()); }

void BaseScenePresenter::RemoveViewPresenter(const BaseViewPresenter* presenter) {
  if (!presenter) return;
  lookup_.erase(std::type_index(typeid(*presenter)));
  auto it =
      std::find_if(presenters_.begin(), presenters_.end(), [presenter](const auto& p) { return p.get() == presenter; });
  if (it != presenters_.end()) presenters_.erase(it);
}

const BaseScenePresenter::PresenterPtr& BaseScenePresenter::FindId(const IdMap& ids, const std::string& id) {
  auto it = ids.find(id);
  if (it == ids.end()) throw std::out_of_range("View presenter id '" + id + "' was never registered under its class");
  return it->second;
}

void BaseScenePresenter::LogTypeNotFound(const std::string& text) {
  Engine::Log::Error("View presenter type not found " + text);
}

// Matches the exact run-time class only: asking for a base class does not find a presenter filed
// under a class derived from it.
BaseScenePresenter::PresenterPtr BaseScenePresenter::GetViewPresenter(std::type_index type,
                                                                      const std::string& id) const {
  auto it = lookup_.find(type);
  if (it == lookup_.end()) {
    LogTypeNotFound(Util::FullTypeName(type.name()) + " " + id);
    return nullptr;
  }
  return FindId(it->second, id);
}

void BaseScenePresenter::Hide() {
  for (const auto& presenter : std::vector(presenters_)) presenter->Hide();
}

void BaseScenePresenter::Execute() {
  for (const auto& presenter : std::vector(presenters_)) presenter->Execute();
}

void BaseScenePresenter::Exit() {
  for (const auto& presenter : std::vector(presenters_)) {
    // Exit on a view presenter does not hide it, so a showing one is hidden first and its OnHide
    // runs before its OnExit.
    if (presenter->IsShowing()) presenter->Hide();
    presenter->Exit();
  }
}

void BaseScenePresenter::Focus() {
  for (const auto& presenter : std::vector(presenters_)) presenter->Focus();
}

void BaseScenePresenter::Unfocus() {
  for (const auto& presenter : std::vector(presenters_)) presenter->Unfocus();
}

Engine::Ref<Engine::RectTransform> BaseScenePresenter::AddViewDynamic(
    const std::shared_ptr<Engine::Template>& viewTemplate) {
  auto pool = Services::ServiceLocator::GetService<Pools::IPoolService>();
  if (!pool) {
    Engine::Log::Error("Pool service is not registered; cannot add a view");
    return {};
  }
  auto spawned = pool->Spawn(viewTemplate);
  if (!spawned) return {};
  // The size and anchor setters below need a rect transform, so an object with a different kind of
  // transform is refused with an empty handle.
  auto* rect = dynamic_cast<Engine::RectTransform*>(&spawned->GetTransform());
  if (!rect) {
    Engine::Log::Error("View template has no rect transform: " + spawned->Name());
    return {};
  }
  Extensions::TransformExtension::SetParentUI(*rect, GetTransform());
  rect->SetAsFirstSibling();
  // Anchors and pivot first, so the zero offsets are the last word on the rectangle.
  rect->SetAnchorMin(Engine::Vector2(0.0f));
  // Anchors at 0 and 1 span the whole parent, and zero offsets add no margin: under an 800 by 600
  // parent the view is 800 by 600.
  rect->SetAnchorMax(Engine::Vector2(1.0f));
  rect->SetPivot(Engine::Vector2(0.5f));
  rect->SetOffsetMin(Engine::Vector2(0.0f));
  rect->SetOffsetMax(Engine::Vector2(0.0f));
  // The cast gave a bare pointer, so the handle is built from the spawned object's owner together
  // with that pointer.
  return Engine::Ref<Engine::RectTransform>(spawned.Owner(), rect);
}

}  // namespace Kel::UI
