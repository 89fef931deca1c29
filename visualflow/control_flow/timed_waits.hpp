#pragma once
#include <cstdint>
#include <string>

#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace VisualFlow::ControlFlow {

// Asks its condition once per update, from the update after it starts, and ends when the answer
// is yes. A cancellation or a failing Check passes up.
class WaitCondition : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  Engine::Ref<Conditions::VisualCondition> condition;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Waits ms milliseconds of scaled game time. A cancellation ends it normally and quietly; a
// negative ms fails with std::invalid_argument.
class WaitMs : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  int32_t ms = 0;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// WaitMs, then plays soundFx through the audio service found in the service locator at that
// moment. A cancellation ends it quietly without the sound; no audio service is a failure.
class WaitMsPlaySound : public Actions::VisualAction, public Actions::IControlFlow {
 public:
  int32_t ms = 0;
  std::string soundFx;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::ControlFlow
