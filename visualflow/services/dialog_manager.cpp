#include "visualflow/services/dialog_manager.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/delegate.hpp"
#include "engine/core/log.hpp"
#include "engine/registry/type_registry.hpp"

namespace VisualFlow::Services {

bool DialogManager::IsShowing(std::type_index dialogClass, DialogId id) const {
  // A dialog destroyed without hiding (its scene unloaded) no longer blocks the next show.
  return std::any_of(showing_.begin(), showing_.end(), [&](const Showing& entry) {
    return entry.dialogClass == dialogClass && entry.id == id && entry.dialog && entry.dialog->IsShowing();
  });
}

void DialogManager::ThrowNoDialog(std::type_index dialogClass, DialogId id, bool wrongClass) {
  const std::string message =
      "DialogManager: " + std::string(wrongClass ? "the dialog template is not a " : "no dialog data for ") +
      Engine::TypeRegistry::Instance().NameOf(dialogClass) + " with id " + std::to_string(static_cast<int>(id));
  Engine::Log::Error(message);
  throw std::invalid_argument(message);
}

void DialogManager::Present(std::type_index dialogClass, DialogId id, const Engine::Ref<BaseModalDialog>& dialog) {
  std::erase_if(showing_, [](const Showing& entry) { return !entry.dialog || !entry.dialog->IsShowing(); });
  dialog->SetId(id);
  showing_.push_back({dialogClass, id, dialog});
  // Weakly bound: a dialog that outlives its manager must not call into a destroyed one.
  const std::shared_ptr<DialogManager> self = Engine::RefTo(this).Lock();
  dialog->OnHiding.Add(Engine::Delegate<void(Engine::Ref<BaseModalDialog>)>::Bind(std::weak_ptr<DialogManager>(self),
                                                                                  &DialogManager::HandleHiding));
  dialog->Show();
}

void DialogManager::HandleHiding(Engine::Ref<BaseModalDialog> dialog) {
  if (IsDestroyed()) return;
  std::erase_if(showing_, [&](const Showing& entry) { return entry.dialog.SameTarget(dialog) || !entry.dialog; });
  // Pooled dialogs come back for later shows, which subscribe afresh.
  if (dialog) {
    dialog->OnHiding.Remove(Engine::Delegate<void(Engine::Ref<BaseModalDialog>)>::Bind(
        std::weak_ptr<DialogManager>(Engine::RefTo(this).Lock()), &DialogManager::HandleHiding));
  }
}

}  // namespace VisualFlow::Services
