#pragma once
#include <string>

#include "visualflow/services/base_modal_dialog.hpp"

namespace VisualFlow::Services {

// A modal dialog with a title, a body text and one confirming button.
class NotificationOkDialog : public BaseModalDialog {
 public:
  virtual void SetTitleText(const std::string& text) = 0;
  virtual void SetContentText(const std::string& text) = 0;
  virtual void SetButtonText(const std::string& text) = 0;
};

}  // namespace VisualFlow::Services
