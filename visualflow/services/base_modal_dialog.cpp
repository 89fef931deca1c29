#include "visualflow/services/base_modal_dialog.hpp"

#include <memory>

namespace VisualFlow::Services {

void BaseModalDialog::Show() {
  showing_ = true;
  OnShow();
}

void BaseModalDialog::Hide() {
  if (!showing_) return;
  showing_ = false;
  // A hiding listener may destroy the dialog; its memory stays for the rest of the call.
  const std::shared_ptr<Engine::Object> keep = shared_from_this();
  OnHiding.Raise(Engine::RefTo(this));
  OnHide();
}

}  // namespace VisualFlow::Services
