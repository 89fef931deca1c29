#include "games/mechanics/register_mechanic_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/camera_actions/camera_actions.hpp"
#include "games/mechanics/composite_area.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/level_event_actions.hpp"
#include "games/mechanics/movement/tween_movement.hpp"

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

  r.Register<MoveInPath>("Games.Mechanics.MoveInPath")
      .Base<VisualAction>()
      .Field("objectToMove", &MoveInPath::objectToMove)
      .Field("startMovingMask", &MoveInPath::startMovingMask)
      .Field("soundFx", &MoveInPath::soundFx)
      .Field("tweenDurationFirstMove", &MoveInPath::tweenDurationFirstMove)
      .Field("tweenDuration", &MoveInPath::tweenDuration)
      .Field("destinations", &MoveInPath::destinations)
      .Field("complete", &MoveInPath::complete)
      .Field("moving", &MoveInPath::moving)
      .Field("isFirstMoved", &MoveInPath::isFirstMoved);
  r.Register<MoveMultipleObjects>("Games.Mechanics.MoveMultipleObjects")
      .Base<VisualAction>()
      .Field("moveObjects", &MoveMultipleObjects::moveObjects)
      .Field("target", &MoveMultipleObjects::target)
      .Field("moveEase", &MoveMultipleObjects::moveEase)
      .Field("moveDuration", &MoveMultipleObjects::moveDuration);
  r.Register<RotateGameObjectByTween>("Games.Mechanics.RotateGameObjectByTween")
      .Base<VisualAction>()
      .Field("moveObject", &RotateGameObjectByTween::moveObject)
      .Field("targetPos", &RotateGameObjectByTween::targetPos)
      .Field("duration", &RotateGameObjectByTween::duration)
      .Field("ease", &RotateGameObjectByTween::ease)
      .Field("vibrateOnMove", &RotateGameObjectByTween::vibrateOnMove);

  r.Register<ZoomCamera>("Games.Mechanics.ZoomCamera")
      .Base<VisualAction>()
      .Field("zoomStep", &ZoomCamera::zoomStep)
      .Field("zoomValue", &ZoomCamera::zoomValue)
      .Field("toDefaultZoom", &ZoomCamera::toDefaultZoom)
      .Field("targetZoom", &ZoomCamera::targetZoom)
      .Field("defaultZoom", &ZoomCamera::defaultZoom)
      .Field("zoomCamera", &ZoomCamera::zoomCamera)
      .Field("completed", &ZoomCamera::completed);
  r.Register<MoveCameraByTween>("Games.Mechanics.MoveCameraByTween")
      .Base<VisualAction>()
      .Field("targetCameraTransform", &MoveCameraByTween::targetCameraTransform)
      .Field("tweenDuration", &MoveCameraByTween::tweenDuration)
      .Field("easeType", &MoveCameraByTween::easeType)
      .Field("returnToOrigin", &MoveCameraByTween::returnToOrigin)
      .Field("targetCamera", &MoveCameraByTween::targetCamera)
      .Field("startCameraPosition", &MoveCameraByTween::startCameraPosition)
      .Field("completed", &MoveCameraByTween::completed);
  r.Register<MoveFinishedObject>("Games.Mechanics.MoveFinishedObject")
      .Base<VisualAction>()
      .Field("areas", &MoveFinishedObject::areas)
      .Field("targetPoses", &MoveFinishedObject::targetPoses)
      .Field("holes", &MoveFinishedObject::holes)
      .Field("target", &MoveFinishedObject::target)
      .Field("fadeSprite", &MoveFinishedObject::fadeSprite)
      .Field("duration", &MoveFinishedObject::duration)
      .Field("completed", &MoveFinishedObject::completed);
}

}  // namespace Games::Mechanics
