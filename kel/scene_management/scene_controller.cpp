/*
 * Passes the context's calls on to the scene's presenter. Initialize stores the context and opens
 * the gate for Execute, Enter starts the presenter and then the subclass hooks, and Exit closes
 * the gate and clears routines and messenger.
 */
#include "kel/scene_management/scene_controller.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/ui/base_scene_presenter.hpp"

namespace Kel::SceneManagement {

void BaseSceneController::Initialize(BaseContext& context) {
  context_ = Engine::RefTo<BaseContext>(&context);
  isInitialized_ = true;
}

void BaseSceneController::Enter() {
  // A missing presenter is logged, but entering continues and the hooks still run.
  if (auto* presenter = _scenePresenter.TryGet())
    presenter->Initialize(*this);
  else
    Engine::Log::Error("Scene presenter is missing on scene controller " + GetSceneObject().Name());
  AfterPresenterInitialization();
  OnEnter();
  // Set last, so IsEnter() is still false while the hooks above run.
  isEnter_ = true;
}

void BaseSceneController::Exit(bool /*reload*/) {
  isInitialized_ = false;
  isEnter_ = false;
  // The presenter exits first, before routines are killed and the messenger is cleaned up.
  if (auto* presenter = _scenePresenter.TryGet()) presenter->Exit();
  Engine::RoutineScheduler::KillAll();
  EventSystem::Messenger::Cleanup(false);
}

void BaseSceneController::Execute() {
  if (!isInitialized_) return;
  if (auto* presenter = _scenePresenter.TryGet()) presenter->Execute();
}

void BaseSceneController::Focus() {
  if (auto* presenter = _scenePresenter.TryGet()) presenter->Focus();
}

void BaseSceneController::Unfocus() {
  if (auto* presenter = _scenePresenter.TryGet()) presenter->Unfocus();
}

bool BaseSceneController::CheckAssetRequest(const std::string& id, const std::string& path) const {
  if (path.empty()) {
    Engine::Log::Warning("Asset has null path " + Engine::Log::Escape(id));
    return false;
  }
  if (id.empty()) {
    Engine::Log::Warning("Asset has null id " + id);
    return false;
  }
  return true;
}

}  // namespace Kel::SceneManagement
