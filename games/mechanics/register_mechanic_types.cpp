#include "games/mechanics/register_mechanic_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/composite_area.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/flow/register_flow_types.hpp"
#include "games/mechanics/level_event_actions.hpp"

namespace Games::Mechanics {

void RegisterMechanicTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Areas::BaseArea;
  r.Register<CompositeArea>("Games.Mechanics.CompositeArea").Base<BaseArea>().Field("areas", &CompositeArea::areas);
  r.Register<AreaId>("Games.Mechanics.AreaId").Base<Engine::Component>().Field("areaId", &AreaId::areaId);

  r.Register<PlayAgain>("Games.Mechanics.PlayAgain").Base<VisualAction>();
  r.Register<ShowHint>("Games.Mechanics.ShowHint").Base<VisualAction>();
  r.Register<TurnOffTimer>("Games.Mechanics.TurnOffTimer").Base<VisualAction>();
  r.Register<UpdateProgressBar>("Games.Mechanics.UpdateProgressBar").Base<VisualAction>();
  r.Register<StageTracking>("Games.Mechanics.StageTracking")
      .Base<VisualAction>()
      .Field("eventName", &StageTracking::eventName)
      .Field("value", &StageTracking::value);
  r.RegisterEnum<HapticFeedbackType>("Games.Mechanics.HapticFeedbackType",
                                     {{"LightFeedback", HapticFeedbackType::LightFeedback},
                                      {"MediumFeedback", HapticFeedbackType::MediumFeedback},
                                      {"HeavyFeedback", HapticFeedbackType::HeavyFeedback}});
  r.Register<Haptic>("Games.Mechanics.Haptic").Base<VisualAction>().Field("feedbackType", &Haptic::feedbackType);

  using namespace FindSortMatch;
  r.Register<TargetArea>("Games.Mechanics.FindSortMatch.TargetArea")
      .Base<Engine::Component>()
      .Field("isEmpty", &TargetArea::isEmpty)
      .Field("areaGroup", &TargetArea::areaGroup)
      .Field("objectLabel", &TargetArea::objectLabel)
      .Field("containedObject", &TargetArea::containedObject)
      .Field("size", &TargetArea::size);
  r.Register<DraggableObject>("Games.Mechanics.FindSortMatch.DraggableObject")
      .Base<Engine::Component>()
      .Field("startPosition", &DraggableObject::startPosition)
      .Field("duration", &DraggableObject::duration)
      .Method("SetStartPosition", &DraggableObject::SetStartPosition);
  r.Register<IsCorrectArea>("Games.Mechanics.FindSortMatch.IsCorrectArea")
      .Base<VisualFlow::Conditions::VisualCondition>()
      .Field("areaName", &IsCorrectArea::areaName)
      .Field("targetAreas", &IsCorrectArea::targetAreas);
  RegisterConditionAndFlowTypes(r);
}

}  // namespace Games::Mechanics
