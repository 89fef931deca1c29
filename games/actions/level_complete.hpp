#pragma once
#include "visualflow/actions/visual_action.hpp"

namespace Games::Actions {

// Declares the level won: broadcasts "lvwin" (no arguments) on the event hub, which the game
// scene answers with its win flow, and completes within the call. Each run broadcasts again.
class LevelComplete : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace Games::Actions
