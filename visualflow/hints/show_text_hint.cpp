/*
 * Shows a localized hint text in a modal dialog, looking up both services anew on each run.
 */
#include "visualflow/hints/show_text_hint.hpp"

#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/dialog_manager.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace VisualFlow::Hints {

Engine::Task<> ShowTextHint::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  auto dialogs = Kel::Services::ServiceLocator::GetService<Services::DialogManager>();
  // A manager that is still registered but already destroyed counts as missing.
  if (!dialogs || dialogs->IsDestroyed())
    throw Engine::NullReferenceException("ShowTextHint: no DialogManager is registered");
  auto localization = Kel::Services::ServiceLocator::GetService<Kel::Localization::ILocalizationService>();
  // Checked before the dialog opens, so a missing service cannot leave a dialog without its text.
  if (!localization) throw Engine::NullReferenceException("ShowTextHint: no ILocalizationService is registered");
  Engine::Ref<Services::NotificationOkDialog> dialog;
  // When this returns false, `dialog` is not used, and a hint already on screen keeps its text.
  if (dialogs->TryShowModalDialogOnce(Services::DialogId::Hint, dialog))
    dialog->SetContentText(localization->GetLocalizedString(hintTextId));
  co_return;
}

}  // namespace VisualFlow::Hints
