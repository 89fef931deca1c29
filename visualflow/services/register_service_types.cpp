/*
 * Enters the dialog ids, the dialog base with its two notice kinds, and the dialog manager in the
 * type registry. The dialog classes get no fields here, only a name and a base.
 */
#include "visualflow/services/register_service_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/services/auto_hide_notification_dialog.hpp"
#include "visualflow/services/dialog_manager.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace VisualFlow::Services {

void RegisterServiceTypes(Engine::TypeRegistry& r) {
  // Each name is paired with its enumerator by hand, so a new DialogId needs an entry here too.
  // The numbers come from the enum and have gaps.
  r.RegisterEnum<DialogId>("VisualFlow.Services.DialogId", {{"GenericOk", DialogId::GenericOk},
                                                            {"GenericAutoHide", DialogId::GenericAutoHide},
                                                            {"Rate", DialogId::Rate},
                                                            {"GenericOkNoTitle", DialogId::GenericOkNoTitle},
                                                            {"Hint", DialogId::Hint},
                                                            {"RequireInternet", DialogId::RequireInternet}});
  r.Register<BaseModalDialog>("VisualFlow.Services.BaseModalDialog").Base<Engine::Component>();
  r.Register<NotificationOkDialog>("VisualFlow.Services.NotificationOkDialog").Base<BaseModalDialog>();
  r.Register<AutoHideNotificationDialog>("VisualFlow.Services.AutoHideNotificationDialog").Base<BaseModalDialog>();
  // Only the Component base is named; the class also derives from IService, which is not recorded
  // here.
  r.Register<DialogManager>("VisualFlow.Services.DialogManager").Base<Engine::Component>();
}

}  // namespace VisualFlow::Services
