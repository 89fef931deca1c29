/*
 * Registers the control flow steps, each under a full string name with VisualAction as its base.
 * The fields cover what a step is set up with: the actions or condition it refers to, its flag,
 * its delay, its sound. Run-time state, such as the names WaitDelete records or the cancellation
 * source of Wait, is not registered, and neither is the IControlFlow interface the steps also
 * derive from.
 */
#include "visualflow/control_flow/register_control_flow_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/control_flow/action_checks.hpp"
#include "visualflow/control_flow/parallel.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/control_flow/timed_waits.hpp"
#include "visualflow/control_flow/wait.hpp"

namespace VisualFlow::ControlFlow {

void RegisterControlFlowTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  // The composites gather their children themselves; only the links to other actions are data.
  r.Register<Sequence>("VisualFlow.ControlFlow.Sequence").Base<VisualAction>();
  r.Register<Parallel>("VisualFlow.ControlFlow.Parallel").Base<VisualAction>();
  r.Register<Loop>("VisualFlow.ControlFlow.Loop").Base<VisualAction>().Field("loopAction", &Loop::loopAction);
  r.Register<Wait>("VisualFlow.ControlFlow.Wait").Base<VisualAction>().Field("waitAction", &Wait::waitAction);
  r.Register<WaitAny>("VisualFlow.ControlFlow.WaitAny").Base<VisualAction>();
  r.Register<WaitDelete>("VisualFlow.ControlFlow.WaitDelete")
      .Base<VisualAction>()
      .Field("waitAction", &WaitDelete::waitAction);
  // The flag is registered as "not", while the member carries an underscore because not is an
  // operator keyword in C++.
  r.Register<CheckActionComplete>("VisualFlow.ControlFlow.CheckActionComplete")
      .Base<VisualAction>()
      .Field("completedAction", &CheckActionComplete::completedAction)
      .Field("executedAction", &CheckActionComplete::executedAction)
      .Field("not", &CheckActionComplete::not_);
  r.Register<CompleteAction>("VisualFlow.ControlFlow.CompleteAction")
      .Base<VisualAction>()
      .Field("action", &CompleteAction::action);
  r.Register<WaitCondition>("VisualFlow.ControlFlow.WaitCondition")
      .Base<VisualAction>()
      .Field("condition", &WaitCondition::condition);
  r.Register<WaitMs>("VisualFlow.ControlFlow.WaitMs").Base<VisualAction>().Field("ms", &WaitMs::ms);
  // WaitMsPlaySound derives from VisualAction and not from WaitMs, so it has to list ms itself.
  r.Register<WaitMsPlaySound>("VisualFlow.ControlFlow.WaitMsPlaySound")
      .Base<VisualAction>()
      .Field("ms", &WaitMsPlaySound::ms)
      .Field("soundFx", &WaitMsPlaySound::soundFx);
}

}  // namespace VisualFlow::ControlFlow
