#pragma once
#include "engine/core/object.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Hints {

// A hint shows how to do one step of the script, its hinted action, and counts as done once that
// step is done, so the hint player skips hints whose step the player already solved.
//
// Completed is deliberately a second, non-virtual flag of the same name: code holding a BaseHint
// (the hint player) reads the hinted step's flag; code holding a VisualAction (composites,
// CheckActionComplete) reads the hint's own run flag.
class BaseHint : public Actions::VisualAction {
 public:
  // Borrowed: the step this hint is about.
  Engine::Ref<Actions::VisualAction> hintedAction;

  const Engine::Ref<Actions::VisualAction>& HintedAction() const { return hintedAction; }
  // The hinted step's flag; a missing hinted action is a NullReferenceException.
  bool Completed() const { return hintedAction->Completed(); }
};

}  // namespace VisualFlow::Hints
