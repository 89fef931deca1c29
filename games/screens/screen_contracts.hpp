#pragma once
#include "engine/core/event.hpp"
#include "engine/tasks/task.hpp"

namespace Games::Screens {

// The rate prompt: raised with the number of stars the player chose.
class IRateDialog {
 public:
  virtual ~IRateDialog() = default;
  virtual Engine::Event<int>& OnRated() = 0;
};

// The first-play tutorial, a component of the template at the address "NewModeTutorial", found on
// the spawned copy through this interface.
class INewModeTutorial {
 public:
  virtual ~INewModeTutorial() = default;
  // Plays the tutorial over the HUD and ends by storing the preference "IsPlayTutorial" = 1.
  virtual Engine::Task<> StartTutorial() = 0;
};

}  // namespace Games::Screens
