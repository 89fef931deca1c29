/*
 * Runs a presenter tree through its life: Inititalize registers views and then children, Show and
 * Hide switch them, Execute steps the showing ones, and Exit ends them. Each presenter owns its
 * children, while a child refers to its parent weakly, so the two do not keep each other alive.
 * Loops that call into views or children use copies of the lists, because hooks and event handlers
 * may change them.
 */
#include "kel/ui/base_view_presenter.hpp"

#include "kel/pooling/pool_service_access.hpp"
#include "kel/scene_management/scene_controller.hpp"

namespace Kel::UI {

BaseViewPresenter::BaseViewPresenter(const Engine::Ref<BaseScenePresenter>& scenePresenter,
                                     const Engine::Ref<Engine::Transform>& transform)
    : transform_(transform), scenePresenter_(scenePresenter) {
  // The scene presenter must have been initialised by its controller.
  if (auto* presenter = scenePresenter.TryGet())
    if (auto* controller = presenter->SceneController().TryGet()) context_ = controller->Context();
}

BaseViewPresenter::~BaseViewPresenter() = default;

std::shared_ptr<BaseViewPresenter> BaseViewPresenter::Parent() {
  if (auto parent = parent_.lock()) return parent;
  return shared_from_this();
}

void BaseViewPresenter::Inititalize() {
  if (initialized_) return;
  // Set before the hooks run, so a nested call returns instead of registering everything twice.
  initialized_ = true;
  AddViews();
  AddChildren();
  for (const auto& child : std::vector(children_)) child->Inititalize();
}

// Does not initialise the child. Those added in AddChildren are initialised by Inititalize
// afterwards; one added later needs its own call.
void BaseViewPresenter::AddChild(const std::shared_ptr<BaseViewPresenter>& child, bool startingPresenter) {
  if (!child || child.get() == this) return;
  if (std::find(children_.begin(), children_.end(), child) != children_.end()) return;
  child->parent_ = weak_from_this();
  children_.push_back(child);
  if (startingPresenter) startingChildren_.push_back(child);
}

const Engine::Ref<BaseView>* BaseViewPresenter::FindView(std::type_index type) const {
  for (const auto& [key, view] : views_)
    if (key == type) return &view;
  return nullptr;
}

bool BaseViewPresenter::IsRegistered(const BaseView& view) const {
  for (const auto& entry : views_)
    if (entry.second.TryGet() == &view) return true;
  return false;
}

void BaseViewPresenter::RegisterView(const Engine::Ref<BaseView>& view, bool startingView) {
  BaseView& object = *view;
  object.Initialize();
  views_.emplace_back(std::type_index(typeid(object)), view);
  if (startingView) startingViews_.push_back(view);
  // shared_from_this throws unless a shared_ptr already owns the presenter, so views cannot be
  // registered from a constructor.
  view->SetViewPresenter(shared_from_this());
}

void BaseViewPresenter::Show() {
  if (isShowing_) return;
  isShowing_ = true;
  for (const auto& view : std::vector(startingViews_))
    if (auto* v = view.TryGet()) v->Show();
  OnShow();
  OnShowing.Raise();
  for (const auto& child : std::vector(startingChildren_)) child->Show();
  AfterAllChildrenShown();
  // Registered last, once the views and starting children are shown; those children have
  // registered before their parent.
  if (auto service = Services::ServiceLocator::GetService<Localization::ILocalizationService>())
    service->Register(shared_from_this());
}

void BaseViewPresenter::Hide() {
  if (!isShowing_) return;
  isShowing_ = false;
  // Goes through all views, not just the starting ones, since others may have been shown in the
  // meantime.
  for (const auto& entry : std::vector(views_))
    if (auto* v = entry.second.TryGet()) v->Hide();
  OnHiding.Raise();
  for (const auto& child : std::vector(children_)) child->Hide();
  OnHide();
  if (auto service = Services::ServiceLocator::GetService<Localization::ILocalizationService>())
    service->Unregister(this);
}

void BaseViewPresenter::Execute() {
  if (!isShowing_) return;
  OnExecute();
  // If OnExecute hid this presenter, Hide has hidden its children too, so none of them is stepped.
  for (const auto& child : std::vector(children_))
    if (child->IsShowing()) child->Execute();
}

void BaseViewPresenter::Exit() {
  for (const auto& child : std::vector(children_)) child->Exit();
  OnExit();
  OnExiting.Raise();
}

void BaseViewPresenter::DestroyPresenter() {
  // Removal from the scene presenter may drop the last outside owner; this reference keeps the
  // object alive until the function ends.
  auto keep = shared_from_this();
  if (auto* presenter = scenePresenter_.TryGet()) presenter->RemoveViewPresenter(this);
  Hide();
  Exit();
  // Views go back to the pool last, because Hide and the exit hooks may still use them.
  for (const auto& entry : std::vector(views_))
    if (entry.second) Pooling::DespawnThroughPoolService(entry.second->SceneObjectRef());
}

std::string BaseViewPresenter::GetLocalizedString(std::string_view id) {
  auto service = Services::ServiceLocator::GetService<Localization::ILocalizationService>();
  if (!service) return MissingLocalization(id);
  return service->GetLocalizedString(id);
}

std::string BaseViewPresenter::MissingLocalization(std::string_view id) {
  Engine::Log::Error("Localization service is not registered; showing the text id " + std::string(id));
  return std::string(id);
}

}  // namespace Kel::UI
