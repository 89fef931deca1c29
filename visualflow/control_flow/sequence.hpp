#pragma once
#include <vector>

#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::ControlFlow {

// Runs its children one after another. Any failure, a cancellation noticed after a child
// included, is logged as an exception and ends the sequence normally: a broken step never
// freezes the level, it skips the rest of this sequence.
class Sequence : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  const std::vector<Engine::Ref<Actions::VisualAction>>& Actions() const { return actions; }

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<Actions::VisualAction>> actions;
};

// Runs loopAction again and again until the token is cancelled or a pass fails; the failure (or
// the cancellation) is logged as an exception and the loop ends normally. A pass that completes
// without waiting is followed by one frame's pause, so such a loop cannot spin inside a frame.
class Loop : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Actions::VisualAction> loopAction;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::ControlFlow
