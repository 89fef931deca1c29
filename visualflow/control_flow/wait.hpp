#pragma once
#include <string>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::ControlFlow {

// Starts its other children on a source of its own, then waits for waitAction on that source;
// the caller's token is not used. A cancellation of waitAction is logged ("Wait Exception: ...")
// and ends it normally, its other failures pass up; either way the own source is cancelled at
// the end, which stops the other children. The source is made once and never renewed, so a
// second run starts everything with a cancelled token.
class Wait : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Actions::VisualAction> waitAction;

  const std::vector<Engine::Ref<Actions::VisualAction>>& Actions() const { return actions; }
  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<Actions::VisualAction>> actions;
  Engine::CancellationTokenSource cancellationTokenSource;
};

// Runs its other children one after another with the caller's token (any failure passes up at
// once), recording each finished child's object name, then runs waitAction; a cancellation of
// waitAction is logged ("Wait Exception: ...") and ends it normally.
class WaitDelete : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Actions::VisualAction> waitAction;

  const std::vector<Engine::Ref<Actions::VisualAction>>& Actions() const { return actions; }
  // Appended to on every run, in the order the children finished.
  const std::vector<std::string>& ActionsName() const { return actionsName; }

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<Actions::VisualAction>> actions;
  std::vector<std::string> actionsName;
};

}  // namespace VisualFlow::ControlFlow
