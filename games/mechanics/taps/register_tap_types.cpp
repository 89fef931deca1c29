/*
 * Makes the tap steps, with the enum and the helper component they refer to, known to the type
 * registry. One function registers each under a Games.Mechanics name, the classes with their base
 * and their fields, settings and run-time state alike. `TapToExecuteAction` also gets two methods.
 * Some registered types meet through their fields: `TapToRemove` has a `fallDir` of the enum, and
 * `TapToRemoveBySequence` refers to a `SetTopObject`.
 */
#include "games/mechanics/taps/register_tap_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/taps/tap_to_execute_action.hpp"
#include "games/mechanics/taps/tap_to_remove.hpp"
#include "games/mechanics/taps/tap_transform.hpp"

namespace Games::Mechanics {

void RegisterTapTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  // The two names map to the sides `RemoveEffectUp` tests for; a value outside them would leave
  // the object without its sideways move.
  r.RegisterEnum<FallDirection>("Games.Mechanics.FallDirection",
                                {{"Right", FallDirection::Right}, {"Left", FallDirection::Left}});
  r.Register<TapToRemove>("Games.Mechanics.TapToRemove")
      .Base<VisualAction>()
      .Field("tapArea", &TapToRemove::tapArea)
      .Field("tapSound", &TapToRemove::tapSound)
      .Field("fallDir", &TapToRemove::fallDir)
      .Field("objectToRemove", &TapToRemove::objectToRemove)
      .Field("skeletonAnim", &TapToRemove::skeletonAnim)
      .Field("vibrateOnRemove", &TapToRemove::vibrateOnRemove)
      .Field("startAnim", &TapToRemove::startAnim)
      .Field("tapAnim", &TapToRemove::tapAnim)
      .Field("endingAnim", &TapToRemove::endingAnim)
      .Field("track", &TapToRemove::track)
      .Field("upBeforeDrop", &TapToRemove::upBeforeDrop)
      .Field("removed", &TapToRemove::removed)
      .Field("tweenDuration", &TapToRemove::tweenDuration)
      .Field("fallSpeed", &TapToRemove::fallSpeed);
  // A plain component, not a step: its `Update` refreshes `topLayer` from `objectRenderers`, and
  // both are fields.
  r.Register<SetTopObject>("Games.Mechanics.SetTopObject")
      .Base<Engine::Component>()
      .Field("objectRenderers", &SetTopObject::objectRenderers)
      .Field("topLayer", &SetTopObject::topLayer);
  // `GetTopLayer` here is a field, the reference to the SetTopObject whose `topLayer` is compared
  // with `layer`; the method of the same name belongs to SetTopObject. `layer` and `startPosition`
  // are registered too, but initialization overwrites them from the renderer and the target when
  // those exist. The `taken_` guard is left out.
  r.Register<TapToRemoveBySequence>("Games.Mechanics.TapToRemoveBySequence")
      .Base<VisualAction>()
      .Field("tapTarget", &TapToRemoveBySequence::tapTarget)
      .Field("selectable", &TapToRemoveBySequence::selectable)
      .Field("tweenDuration", &TapToRemoveBySequence::tweenDuration)
      .Field("endTarget", &TapToRemoveBySequence::endTarget)
      .Field("removeDuration", &TapToRemoveBySequence::removeDuration)
      .Field("GetTopLayer", &TapToRemoveBySequence::GetTopLayer)
      .Field("soundFX", &TapToRemoveBySequence::soundFX)
      .Field("targetRenderer", &TapToRemoveBySequence::targetRenderer)
      .Field("completed", &TapToRemoveBySequence::completed)
      .Field("isTopLayer", &TapToRemoveBySequence::isTopLayer)
      .Field("layer", &TapToRemoveBySequence::layer)
      .Field("startPosition", &TapToRemoveBySequence::startPosition);

  r.Register<TapToRotateWithSnap>("Games.Mechanics.TapToRotateWithSnap")
      .Base<VisualAction>()
      .Field("tapArea", &TapToRotateWithSnap::tapArea)
      .Field("ease", &TapToRotateWithSnap::ease)
      .Field("rotateObject", &TapToRotateWithSnap::rotateObject)
      .Field("rotateDuration", &TapToRotateWithSnap::rotateDuration)
      .Field("winAngle", &TapToRotateWithSnap::winAngle)
      .Field("snapPosition", &TapToRotateWithSnap::snapPosition)
      .Field("snapDuration", &TapToRotateWithSnap::snapDuration)
      .Field("rotateSound", &TapToRotateWithSnap::rotateSound)
      .Field("snapSound", &TapToRotateWithSnap::snapSound)
      .Field("completed", &TapToRotateWithSnap::completed)
      .Field("isRotate", &TapToRotateWithSnap::isRotate);
  r.Register<TapToScale>("Games.Mechanics.TapToScale")
      .Base<VisualAction>()
      .Field("tapArea", &TapToScale::tapArea)
      .Field("scaleObject", &TapToScale::scaleObject)
      .Field("tweenDuration", &TapToScale::tweenDuration)
      .Field("scaleSound", &TapToScale::scaleSound)
      .Field("completed", &TapToScale::completed);

  // `executing` refers to the copy made from `executeAction`, and `switching` makes taps ignored
  // until a finger is lifted. `SwitchState` called on its own only flips the state, shows the
  // matching object and sets `switching`: making the copy and raising the events belong to the tap
  // handling. `SetCompleted` is there to end the run, since no finger handler sets `completed`.
  r.Register<TapToExecuteAction>("Games.Mechanics.TapToExecuteAction")
      .Base<VisualAction>()
      .Field("tapArea", &TapToExecuteAction::tapArea)
      .Field("currentState", &TapToExecuteAction::currentState)
      .Field("switchOn", &TapToExecuteAction::switchOn)
      .Field("switchOff", &TapToExecuteAction::switchOff)
      .Field("executeAction", &TapToExecuteAction::executeAction)
      .Field("actionPos", &TapToExecuteAction::actionPos)
      .Field("onSound", &TapToExecuteAction::onSound)
      .Field("onSwitchOn", &TapToExecuteAction::onSwitchOn)
      .Field("onSwitchOff", &TapToExecuteAction::onSwitchOff)
      .Field("completed", &TapToExecuteAction::completed)
      .Field("executing", &TapToExecuteAction::executing)
      .Field("switching", &TapToExecuteAction::switching)
      .Method("SwitchState", &TapToExecuteAction::SwitchState)
      .Method("SetCompleted", &TapToExecuteAction::SetCompleted);
}

}  // namespace Games::Mechanics
