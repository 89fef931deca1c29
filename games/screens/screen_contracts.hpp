#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/tasks/task.hpp"
#include "visualflow/services/base_modal_dialog.hpp"

namespace Games::Screens {

// The rate prompt, shown through the dialog manager under DialogId::Rate: raises OnRated with the
// number of stars the player chose.
class RateDialog : public VisualFlow::Services::BaseModalDialog {
 public:
  Engine::Event<int> OnRated;
};

// The first-play tutorial, the component of the template at the address "NewModeTutorial".
class NewModeTutorial : public Engine::Component {
 public:
  // Plays the tutorial over the HUD and ends by storing the preference "IsPlayTutorial" = 1.
  virtual Engine::Task<> StartTutorial() = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games::Screens
