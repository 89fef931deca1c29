/*
 * Fills a type registry with the script's conditions, waits and tool-level steps. A single pass
 * hands it one enum and then class after class, each with a string name, a base type and the
 * members that can be reached by name. The strings are separate from the C++ identifiers, so
 * renaming a class or member here leaves its registered name as it was. Nothing is created or run;
 * the only state touched is the registry passed in.
 */
#include "games/mechanics/flow/register_flow_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/conditions/conditions.hpp"
#include "games/mechanics/flow/flow_actions.hpp"
#include "games/mechanics/tools/tool_steps.hpp"

namespace Games::Mechanics {

void RegisterConditionAndFlowTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Conditions::VisualCondition;
  // Labels are paired with enumerators one by one, so reordering TargetState does not change what
  // a label means. A new enumerator has no label until a pair is added here.
  r.RegisterEnum<TargetState>(
      "Games.Mechanics.TargetState",
      {{"True", TargetState::True}, {"False", TargetState::False}, {"None", TargetState::None}});
  r.Register<IsAllAreaMatch>("Games.Mechanics.IsAllAreaMatch")
      .Base<VisualCondition>()
      .Field("groups", &IsAllAreaMatch::groups);
  // Registered under Component, as is IsPairMatch below, while the entries around them name
  // VisualCondition. By this table, neither is a condition that a wait's `condition` list could
  // hold.
  r.Register<IsGroupMatch>("Games.Mechanics.IsGroupMatch")
      .Base<Engine::Component>()
      .Field("targetAreas", &IsGroupMatch::targetAreas);
  r.Register<IsPairMatch>("Games.Mechanics.IsPairMatch")
      .Base<Engine::Component>()
      .Field("draggableObject", &IsPairMatch::draggableObject)
      .Field("target", &IsPairMatch::target);
  r.Register<IsActionComplete>("Games.Mechanics.IsActionComplete")
      .Base<VisualCondition>()
      .Field("visualAction", &IsActionComplete::visualAction);
  r.Register<IsAllDeactive>("Games.Mechanics.IsAllDeactive")
      .Base<VisualCondition>()
      .Field("gameObjects", &IsAllDeactive::gameObjects);
  r.Register<IsCollisionStay>("Games.Mechanics.IsCollisionStay")
      .Base<VisualCondition>()
      .Field("targetObject", &IsCollisionStay::targetObject)
      .Field("collisionTime", &IsCollisionStay::collisionTime);

  // The trigger flag is private and has no Field entry, so by name it can be set through the
  // method but not read back.
  r.Register<WaitAllConditionCompleted>("Games.Mechanics.WaitAllConditionCompleted")
      .Base<VisualAction>()
      .Field("condition", &WaitAllConditionCompleted::condition)
      .Field("action", &WaitAllConditionCompleted::action)
      .Method("SetCompleteTrigger", &WaitAllConditionCompleted::SetCompleteTrigger);
  r.Register<WaitAnyCondition>("Games.Mechanics.WaitAnyCondition")
      .Base<VisualAction>()
      .Field("condition", &WaitAnyCondition::condition)
      .Field("touchCondition", &WaitAnyCondition::touchCondition)
      .Field("action", &WaitAnyCondition::action)
      .Method("SetCompleteTrigger", &WaitAnyCondition::SetCompleteTrigger);
  // `ms` is listed beside its bounds, yet a value written to it lasts only until the step is
  // entered, when a new one is drawn. With fromMs 500 and toMs 800 it becomes 500 to 799.
  r.Register<WaitRandomMs>("Games.Mechanics.WaitRandomMs")
      .Base<VisualAction>()
      .Field("fromMs", &WaitRandomMs::fromMs)
      .Field("toMs", &WaitRandomMs::toMs)
      .Field("ms", &WaitRandomMs::ms);
  r.Register<AddActionToParallel>("Games.Mechanics.AddActionToParallel")
      .Base<VisualAction>()
      .Field("parallel", &AddActionToParallel::parallel)
      .Field("actionToAdd", &AddActionToParallel::actionToAdd)
      .Field("completed", &AddActionToParallel::completed);
  // `running` can be written as a field or through SetRunning with the same effect, since the
  // setter only assigns it. ResetTimer likewise equals writing 0 to `timer`.
  r.Register<CompleteAfterTime>("Games.Mechanics.CompleteAfterTime")
      .Base<VisualAction>()
      .Field("duration", &CompleteAfterTime::duration)
      .Field("timer", &CompleteAfterTime::timer)
      .Field("running", &CompleteAfterTime::running)
      .Field("completed", &CompleteAfterTime::completed)
      .Method("SetRunning", &CompleteAfterTime::SetRunning)
      .Method("ResetTimer", &CompleteAfterTime::ResetTimer);
  r.Register<EnabledButton>("Games.Mechanics.EnabledButton")
      .Base<VisualAction>()
      .Field("btnChoice", &EnabledButton::btnChoice)
      .Field("isActive", &EnabledButton::isActive);

  r.Register<StartStep>("Games.Mechanics.StartStep")
      .Base<VisualAction>()
      .Field("stepStarted", &StartStep::stepStarted)
      .Method("SetStepStarted", &StartStep::SetStepStarted);
  // A plain component, not a script step; EndStep below refers to it through its own field.
  r.Register<ToolOptionLevelManager>("Games.Mechanics.ToolOptionLevelManager")
      .Base<Engine::Component>()
      .Field("tools", &ToolOptionLevelManager::tools)
      .Field("starters", &ToolOptionLevelManager::starters)
      .Field("interactArea", &ToolOptionLevelManager::interactArea);
  r.Register<EndStep>("Games.Mechanics.EndStep")
      .Base<VisualAction>()
      .Field("toolOptionLevelManager", &EndStep::toolOptionLevelManager);
}

}  // namespace Games::Mechanics
