#pragma once
#include <string>

#include "visualflow/hints/base_hint.hpp"

namespace VisualFlow::Hints {

// Opens the hint dialog (a NotificationOkDialog with id Hint) with the localized text of
// hintTextId, unless one is showing already, and completes at once: it does not wait for the
// player to close it. No dialog manager or localization service, or no dialog data, fails the run.
class ShowTextHint : public BaseHint {
 public:
  std::string hintTextId;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Hints
