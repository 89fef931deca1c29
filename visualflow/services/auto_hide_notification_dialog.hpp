#pragma once
#include <string>

#include "visualflow/services/base_modal_dialog.hpp"

namespace VisualFlow::Services {

// A modal notice with one text that hides itself: showing it plays its show sound, moves it up by
// its distance over its duration and hides it after that duration.
class AutoHideNotificationDialog : public BaseModalDialog {
 public:
  // Rich text: currency notices put a sprite tag in it.
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace VisualFlow::Services
