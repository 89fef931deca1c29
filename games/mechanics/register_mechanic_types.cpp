/*
 * Binds strings to the mechanic library's C++ types, one chained call per type giving its name,
 * its base, and the fields and methods reachable by name. Types from the headers included here are
 * spelled out first; after them the same registry is handed to one function per mechanic family.
 * The compiler checks the member pointers but not the strings beside them, so renaming a C++
 * member leaves its key as it was, and changing a key breaks the templates that use it.
 */
#include "games/mechanics/register_mechanic_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/area_outcomes/register_area_outcome_types.hpp"
#include "games/mechanics/area_progress/time_inside_area.hpp"
#include "games/mechanics/axis_drags/register_axis_drag_types.hpp"
#include "games/mechanics/camera_actions/camera_actions.hpp"
#include "games/mechanics/composite_area.hpp"
#include "games/mechanics/coupled_drags/register_coupled_drag_types.hpp"
#include "games/mechanics/display/register_display_types.hpp"
#include "games/mechanics/erase/register_erase_types.hpp"
#include "games/mechanics/fills/register_fill_types.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/flips/register_flips_types.hpp"
#include "games/mechanics/flow/register_flow_types.hpp"
#include "games/mechanics/followers/selection_followers.hpp"
#include "games/mechanics/hints/register_hints_types.hpp"
#include "games/mechanics/holds/register_hold_types.hpp"
#include "games/mechanics/level_event_actions.hpp"
#include "games/mechanics/movement/tween_movement.hpp"
#include "games/mechanics/ordering/move_and_order.hpp"
#include "games/mechanics/physics_effects/register_physics_effect_types.hpp"
#include "games/mechanics/reactions/after_select.hpp"
#include "games/mechanics/rotate_drags/register_rotate_drag_types.hpp"
#include "games/mechanics/skeletal/register_skeletal_types.hpp"
#include "games/mechanics/slot_drags/register_slot_drag_types.hpp"
#include "games/mechanics/switches/register_switch_types.hpp"
#include "games/mechanics/taps/register_tap_types.hpp"
#include "games/mechanics/visibility/register_visibility_types.hpp"

namespace Games::Mechanics {

void RegisterMechanicTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Areas::BaseArea;
  // An area rather than an action or component, so its base is BaseArea; its one key, `areas`,
  // holds the parts it is composed of.
  r.Register<CompositeArea>("Games.Mechanics.CompositeArea").Base<BaseArea>().Field("areas", &CompositeArea::areas);
  r.Register<AreaId>("Games.Mechanics.AreaId").Base<Engine::Component>().Field("areaId", &AreaId::areaId);

  // This type and the three after it have no Field entries: a template can name them but has
  // nothing to set on them through these entries.
  r.Register<PlayAgain>("Games.Mechanics.PlayAgain").Base<VisualAction>();
  r.Register<ShowHint>("Games.Mechanics.ShowHint").Base<VisualAction>();
  r.Register<TurnOffTimer>("Games.Mechanics.TurnOffTimer").Base<VisualAction>();
  r.Register<UpdateProgressBar>("Games.Mechanics.UpdateProgressBar").Base<VisualAction>();
  r.Register<StageTracking>("Games.Mechanics.StageTracking")
      .Base<VisualAction>()
      .Field("eventName", &StageTracking::eventName)
      .Field("value", &StageTracking::value);
  // Enumerators are paired with their names by hand, so a new one needs its own pair here before
  // it can be given by name. The enum is declared ahead of Haptic, which carries the feedback
  // type.
  r.RegisterEnum<HapticFeedbackType>("Games.Mechanics.HapticFeedbackType",
                                     {{"LightFeedback", HapticFeedbackType::LightFeedback},
                                      {"MediumFeedback", HapticFeedbackType::MediumFeedback},
                                      {"HeavyFeedback", HapticFeedbackType::HeavyFeedback}});
  r.Register<Haptic>("Games.Mechanics.Haptic").Base<VisualAction>().Field("feedbackType", &Haptic::feedbackType);

  // A component, not an action: it has its own entry, and the time progress actions below point to
  // it through their `getTimeInsideArea` key.
  r.Register<GetTimeInsideArea>("Games.Mechanics.GetTimeInsideArea")
      .Base<Engine::Component>()
      .Field("targetArea", &GetTimeInsideArea::targetArea)
      .Field("insideObject", &GetTimeInsideArea::insideObject)
      .Field("moveInsideArea", &GetTimeInsideArea::moveInsideArea)
      .Field("soundFx", &GetTimeInsideArea::soundFx)
      .Field("insideTime", &GetTimeInsideArea::insideTime);
  // Holds the two keys common to the time progress family. The three entries that follow name this
  // type as their base and list only what they add, so a setting meant for the whole family
  // belongs here, once.
  r.Register<TimeProgressAction>("Games.Mechanics.TimeProgressAction")
      .Base<VisualAction>()
      .Field("getTimeInsideArea", &TimeProgressAction::getTimeInsideArea)
      .Field("limitTime", &TimeProgressAction::limitTime);
  r.Register<ChangeColorByTimeProgress>("Games.Mechanics.ChangeColorByTimeProgress")
      .Base<TimeProgressAction>()
      .Field("fadeSprite", &ChangeColorByTimeProgress::fadeSprite)
      .Field("targetColor", &ChangeColorByTimeProgress::targetColor);
  // The destination key is `target` here but `targetTransform` in ScaleByTimeProgress, so a
  // template can't swap one type for the other by changing the type name alone.
  r.Register<MoveByTimeProgress>("Games.Mechanics.MoveByTimeProgress")
      .Base<TimeProgressAction>()
      .Field("moveObject", &MoveByTimeProgress::moveObject)
      .Field("target", &MoveByTimeProgress::target);
  r.Register<ScaleByTimeProgress>("Games.Mechanics.ScaleByTimeProgress")
      .Base<TimeProgressAction>()
      .Field("scaleObject", &ScaleByTimeProgress::scaleObject)
      .Field("targetTransform", &ScaleByTimeProgress::targetTransform);

  // `velocity` is exposed beside the settings under the same kind of entry; nothing in the
  // registration tells a tuning value from a value that changes while the level runs.
  r.Register<MoveOnSelected>("Games.Mechanics.MoveOnSelected")
      .Base<Engine::Component>()
      .Field("selectable", &MoveOnSelected::selectable)
      .Field("targetTransform", &MoveOnSelected::targetTransform)
      .Field("offset", &MoveOnSelected::offset)
      .Field("smoothTime", &MoveOnSelected::smoothTime)
      .Field("velocity", &MoveOnSelected::velocity);
  // `Finish` is a method and `finished` a field; the two keys differ by more than case and are
  // declared through different calls, so one can't stand in for the other.
  r.Register<ObjectReturnOnDeselect>("Games.Mechanics.ObjectReturnOnDeselect")
      .Base<Engine::Component>()
      .Field("positionToReturn", &ObjectReturnOnDeselect::positionToReturn)
      .Field("selectable", &ObjectReturnOnDeselect::selectable)
      .Field("objectToReturn", &ObjectReturnOnDeselect::objectToReturn)
      .Field("timeToReturn", &ObjectReturnOnDeselect::timeToReturn)
      .Field("ease", &ObjectReturnOnDeselect::ease)
      .Field("finished", &ObjectReturnOnDeselect::finished)
      .Method("Finish", &ObjectReturnOnDeselect::Finish);
  // Both building and clearing the shadows are registered as methods, so each can be reached by
  // name apart from the other.
  r.Register<ObjectShadow>("Games.Mechanics.ObjectShadow")
      .Base<Engine::Component>()
      .Field("selectable", &ObjectShadow::selectable)
      .Field("shadowOffset", &ObjectShadow::shadowOffset)
      .Field("shadows", &ObjectShadow::shadows)
      .Field("spriteRenderers", &ObjectShadow::spriteRenderers)
      .Method("GenerateObjectShadow", &ObjectShadow::GenerateObjectShadow)
      .Method("ClearShadows", &ObjectShadow::ClearShadows);
  // Registered by name and base alone; unlike its neighbours it declares no `selectable` key.
  r.Register<OffsetOnSelect>("Games.Mechanics.OffsetOnSelect").Base<Engine::Component>();
  // The sound key is `moveSFX` here and `soundFx` in GetTimeInsideArea and MoveInPath. Each key
  // follows its own member's spelling, capitals included.
  r.Register<PlayTweenAnimOnSelect>("Games.Mechanics.PlayTweenAnimOnSelect")
      .Base<Engine::Component>()
      .Field("selectable", &PlayTweenAnimOnSelect::selectable)
      .Field("tweenAnimation", &PlayTweenAnimOnSelect::tweenAnimation)
      .Field("moveSFX", &PlayTweenAnimOnSelect::moveSFX);
  r.Register<ChangeLayer>("Games.Mechanics.ChangeLayer")
      .Base<Engine::Component>()
      .Field("spriteRenderer", &ChangeLayer::spriteRenderer)
      .Field("targetLayer", &ChangeLayer::targetLayer)
      .Method("ChangeToTargetLayer", &ChangeLayer::ChangeToTargetLayer);

  // In C++ this class derives from ReactiveComponent, yet the base given here is
  // Engine::Component, so the class in between does not show in the entry. `track` starts at 0 in
  // the class and picks the animation track for both `startAnim` and `endAnim`.
  r.Register<PlayAnimAfterSelect>("Games.Mechanics.PlayAnimAfterSelect")
      .Base<Engine::Component>()
      .Field("selectable", &PlayAnimAfterSelect::selectable)
      .Field("skeletonAnim", &PlayAnimAfterSelect::skeletonAnim)
      .Field("startAnim", &PlayAnimAfterSelect::startAnim)
      .Field("endAnim", &PlayAnimAfterSelect::endAnim)
      .Field("track", &PlayAnimAfterSelect::track);
  // `selectable` is what the player holds and `targetTransform` is what turns, so the two may be
  // different objects. `rotateAngle` and `duration` both start at 0 in the class, so an upright
  // tool given neither shows no tilt.
  r.Register<RotateAfterSelectTool>("Games.Mechanics.RotateAfterSelectTool")
      .Base<Engine::Component>()
      .Field("selectable", &RotateAfterSelectTool::selectable)
      .Field("targetTransform", &RotateAfterSelectTool::targetTransform)
      .Field("rotateAngle", &RotateAfterSelectTool::rotateAngle)
      .Field("duration", &RotateAfterSelectTool::duration);
  // A `startPos` written in a template does not last: OnInitializing replaces it with the position
  // of `go`, and without `go` there is nothing to move. The registered method is the same one
  // OnExecuting calls, so running the action and calling it by name give the same result.
  r.Register<ReturnToStartPosition>("Games.Mechanics.ReturnToStartPosition")
      .Base<VisualAction>()
      .Field("go", &ReturnToStartPosition::go)
      .Field("startPos", &ReturnToStartPosition::startPos)
      .Method("ReturnToStartPos", &ReturnToStartPosition::ReturnToStartPos);

  r.Register<MoveGameObject>("Games.Mechanics.MoveGameObject")
      .Base<VisualAction>()
      .Field("moveObject", &MoveGameObject::moveObject)
      .Field("targetPos", &MoveGameObject::targetPos);
  // Not to be confused with ReturnToStartPosition above: this one takes `gameObjects`, the other a
  // single `go` and a `startPos`.
  r.Register<MoveToStartPosition>("Games.Mechanics.MoveToStartPosition")
      .Base<VisualAction>()
      .Field("gameObjects", &MoveToStartPosition::gameObjects);
  r.Register<OrderLayer>("Games.Mechanics.OrderLayer")
      .Base<Engine::Component>()
      .Field("orderLayer", &OrderLayer::orderLayer);
  // RestoreOrderLayer and RestoreOrderLayerMultiTarget are separate components despite their
  // names. Neither is the other's base and they share no key: this one is set up through `action`
  // and `renderer`, the other through `selectable` and `layerMask`.
  r.Register<RestoreOrderLayer>("Games.Mechanics.RestoreOrderLayer")
      .Base<Engine::Component>()
      .Field("action", &RestoreOrderLayer::action)
      .Field("renderer", &RestoreOrderLayer::renderer)
      .Field("startOrder", &RestoreOrderLayer::startOrder)
      .Field("canSnapOrder", &RestoreOrderLayer::canSnapOrder)
      .Field("snapOrder", &RestoreOrderLayer::snapOrder);
  r.Register<RestoreOrderLayerMultiTarget>("Games.Mechanics.RestoreOrderLayerMultiTarget")
      .Base<Engine::Component>()
      .Field("selectable", &RestoreOrderLayerMultiTarget::selectable)
      .Field("layerMask", &RestoreOrderLayerMultiTarget::layerMask);
  r.Register<PlayCorrectSound>("Games.Mechanics.PlayCorrectSound")
      .Base<Engine::Component>()
      .Field("targetTransform", &PlayCorrectSound::targetTransform)
      .Field("nameMusic", &PlayCorrectSound::nameMusic)
      .Field("layerMask", &PlayCorrectSound::layerMask);
  r.Register<AutoDestroy>("Games.Mechanics.AutoDestroy")
      .Base<Engine::Component>()
      .Field("delayTime", &AutoDestroy::delayTime);
  // There is an ease for moving and another for scaling, but one `duration` key for the whole
  // entry. `swipeItems` and `swipes` are two different members, so a template has to pick the
  // right one.
  r.Register<MoveTopItem>("Games.Mechanics.MoveTopItem")
      .Base<Engine::Component>()
      .Field("swipeItems", &MoveTopItem::swipeItems)
      .Field("visibleItemNumber", &MoveTopItem::visibleItemNumber)
      .Field("scaleInterval", &MoveTopItem::scaleInterval)
      .Field("moveInterval", &MoveTopItem::moveInterval)
      .Field("moveEase", &MoveTopItem::moveEase)
      .Field("scaleEase", &MoveTopItem::scaleEase)
      .Field("duration", &MoveTopItem::duration)
      .Field("swipes", &MoveTopItem::swipes)
      .Field("currentIndex", &MoveTopItem::currentIndex)
      .Method("GetSwipeObjects", &MoveTopItem::GetSwipeObjects);
  r.Register<CountBtn>("Games.Mechanics.CountBtn").Base<Engine::Component>();

  using namespace FindSortMatch;
  // The using directive above lasts to the end of the function and lets the find-sort-match types
  // go without their namespace in C++. The strings still spell it out, and have to, since that is
  // the name templates use. TargetUnder in picking.hpp returns this same type.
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
  // The one entry in this function based on VisualCondition; its namespace is written in full
  // because the using declarations at the top cover just VisualAction and BaseArea.
  r.Register<IsCorrectArea>("Games.Mechanics.FindSortMatch.IsCorrectArea")
      .Base<VisualFlow::Conditions::VisualCondition>()
      .Field("areaName", &IsCorrectArea::areaName)
      .Field("targetAreas", &IsCorrectArea::targetAreas);

  // Names return to plain Games.Mechanics from here on, although the directive above is still in
  // force. The key is `complete` in this type but `completed` in ZoomCamera, MoveCameraByTween and
  // MoveFinishedObject.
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
  // Tween settings have no common spelling across these types: `moveEase` and `moveDuration` here,
  // `ease` and `duration` in the next entry, `easeType` and `tweenDuration` in MoveCameraByTween.
  // Copying settings from one type to another means renaming the keys.
  r.Register<MoveMultipleObjects>("Games.Mechanics.MoveMultipleObjects")
      .Base<VisualAction>()
      .Field("moveObjects", &MoveMultipleObjects::moveObjects)
      .Field("target", &MoveMultipleObjects::target)
      .Field("moveEase", &MoveMultipleObjects::moveEase)
      .Field("moveDuration", &MoveMultipleObjects::moveDuration);
  // Shares the keys `moveObject` and `targetPos` with MoveGameObject, though each is bound to this
  // class's own member and the two types are unrelated beyond their base.
  r.Register<RotateGameObjectByTween>("Games.Mechanics.RotateGameObjectByTween")
      .Base<VisualAction>()
      .Field("moveObject", &RotateGameObjectByTween::moveObject)
      .Field("targetPos", &RotateGameObjectByTween::targetPos)
      .Field("duration", &RotateGameObjectByTween::duration)
      .Field("ease", &RotateGameObjectByTween::ease)
      .Field("vibrateOnMove", &RotateGameObjectByTween::vibrateOnMove);

  // The type name and its `zoomCamera` key differ only in the first letter's case: one names the
  // action, the other a member of it.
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
  // From here on each family registers its own types into the same registry. A new family needs
  // both its include above and a call in this list; with the include alone the code still
  // compiles, but the family's types stay unregistered.
  RegisterConditionAndFlowTypes(r);
  RegisterTapTypes(r);
  RegisterHoldTypes(r);
  RegisterSkeletalTypes(r);
  RegisterVisibilityTypes(r);
  RegisterSwitchTypes(r);
  RegisterFillTypes(r);
  RegisterDisplayTypes(r);
  RegisterPhysicsEffectTypes(r);
  RegisterSlotDragTypes(r);
  RegisterAreaOutcomeTypes(r);
  RegisterAxisDragTypes(r);
  // Adds DragRotate, whose C++ class sits in the nested RotateDrags namespace while its registered
  // name stays directly under Games.Mechanics.
  RegisterRotateDragTypes(r);
  RegisterCoupledDragTypes(r);
  // The last three functions live in namespaces of their own, so they are called with a qualifier
  // that the calls above do without.
  Hints::RegisterHintsTypes(r);
  Erase::RegisterEraseTypes(r);
  Flips::RegisterFlipsTypes(r);
}

}  // namespace Games::Mechanics
