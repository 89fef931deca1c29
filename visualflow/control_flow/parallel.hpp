#pragma once
#include <vector>

#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::ControlFlow {

// Starts every child in list order, each as far as its first wait, and waits for all of them.
// A cancellation (the token's, at once, or a child's) ends it normally without a log line; the
// first other failure passes up while the remaining children run on.
class Parallel : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  // Joins from the next run on; no duplicate check.
  void AddChildAction(Engine::Ref<Actions::VisualAction> action) { actions.push_back(std::move(action)); }
  const std::vector<Engine::Ref<Actions::VisualAction>>& Actions() const { return actions; }

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<Actions::VisualAction>> actions;
};

// Starts every child in list order and ends with the first to finish; the others run on with the
// token, unobserved. The first one's cancellation is logged ("WaitAny Exception: ...") and ends
// it normally; its other failures pass up. Without children it fails with std::invalid_argument.
class WaitAny : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  const std::vector<Engine::Ref<Actions::VisualAction>>& Actions() const { return actions; }

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  std::vector<Engine::Ref<Actions::VisualAction>> actions;
};

}  // namespace VisualFlow::ControlFlow
