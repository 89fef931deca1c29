#pragma once
#include <cstdint>

namespace VisualFlow::Services {

// The game's dialogs. The values are data: templates and dialog tables name them.
enum class DialogId : int32_t {
  GenericOk = 0,
  GenericAutoHide = 2,
  Rate = 300,
  GenericOkNoTitle = 400,
  Hint = 500,
  RequireInternet = 800,
};

}  // namespace VisualFlow::Services
