#pragma once
#include "engine/math/bounds.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace VisualFlow::Areas {

// Branches on whether an area is taken: runs executedAction while the area is open, else
// completedAction (each optional), and ends as that run ends. correctArea must be set.
class CheckCorrectArea : public Actions::VisualAction {
 public:
  Engine::Ref<BaseArea> correctArea;
  Engine::Ref<Actions::VisualAction> completedAction;
  Engine::Ref<Actions::VisualAction> executedAction;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Opens or takes an area and completes within the call. dropTarget must be set.
class SetActiveArea : public Actions::VisualAction {
 public:
  Engine::Ref<BaseArea> dropTarget;
  bool active = true;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// A detection box with a reached flag that its user sets; the box is fixed at construction.
class CheckBoundState {
 public:
  explicit CheckBoundState(const Engine::Bounds& bounds) : bounds_(bounds) {}

  const Engine::Bounds& Bounds() const { return bounds_; }
  bool Done() const { return done_; }
  void SetDone(bool done) { done_ = done; }

 private:
  Engine::Bounds bounds_;
  bool done_ = false;
};

}  // namespace VisualFlow::Areas
