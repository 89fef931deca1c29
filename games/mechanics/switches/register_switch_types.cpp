/*
 * Makes the three tap switches and the condition that reads them known to the type registry. One
 * function registers each class in turn under a Games.Mechanics name, gives its base class and
 * pairs field names with member pointers. Run-time state such as `currentState` and `completed` is
 * listed beside the settings. The finger handlers and `SwitchState` are not registered, so the
 * registry gets no methods from here.
 */
#include "games/mechanics/switches/register_switch_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/switches/tap_to_switch.hpp"

namespace Games::Mechanics {

// A field's string and its member pointer are separate: renaming the member in C++ leaves the
// registered name as it was, and a new member needs its own line here.
void RegisterSwitchTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  // `mainCamera` is left out: `TapToSwitch::OnInitializing` fills it from the main camera.
  r.Register<TapToSwitch>("Games.Mechanics.TapToSwitch")
      .Base<VisualAction>()
      .Field("tapArea", &TapToSwitch::tapArea)
      .Field("switchTrue", &TapToSwitch::switchTrue)
      .Field("switchFalse", &TapToSwitch::switchFalse)
      .Field("defaultState", &TapToSwitch::defaultState)
      .Field("vibrateOnSwitch", &TapToSwitch::vibrateOnSwitch)
      .Field("onSound", &TapToSwitch::onSound)
      .Field("offSound", &TapToSwitch::offSound)
      .Field("canSwitchBack", &TapToSwitch::canSwitchBack)
      .Field("canDragSwitch", &TapToSwitch::canDragSwitch)
      .Field("haveTargetState", &TapToSwitch::haveTargetState)
      .Field("targetState", &TapToSwitch::targetState)
      .Field("switched", &TapToSwitch::switched)
      .Field("currentState", &TapToSwitch::currentState)
      .Field("completed", &TapToSwitch::completed);
  // There are no target fields here, unlike TapToSwitch: this switch completes on a locking tap,
  // not on reaching a given state.
  r.Register<TapToSwitchAnim>("Games.Mechanics.TapToSwitchAnim")
      .Base<VisualAction>()
      .Field("tapArea", &TapToSwitchAnim::tapArea)
      .Field("skeletonAnim", &TapToSwitchAnim::skeletonAnim)
      .Field("trueStateAnim", &TapToSwitchAnim::trueStateAnim)
      .Field("falseStateAnim", &TapToSwitchAnim::falseStateAnim)
      .Field("defaultState", &TapToSwitchAnim::defaultState)
      .Field("vibrateOnSwitch", &TapToSwitchAnim::vibrateOnSwitch)
      .Field("onSound", &TapToSwitchAnim::onSound)
      .Field("offSound", &TapToSwitchAnim::offSound)
      .Field("haveFalseStateAnim", &TapToSwitchAnim::haveFalseStateAnim)
      .Field("canSwitchBack", &TapToSwitchAnim::canSwitchBack)
      .Field("canDragSwitch", &TapToSwitchAnim::canDragSwitch)
      .Field("track", &TapToSwitchAnim::track)
      .Field("switched", &TapToSwitchAnim::switched)
      .Field("currentState", &TapToSwitchAnim::currentState)
      .Field("completed", &TapToSwitchAnim::completed);
  r.Register<TapToSwitchGameObjects>("Games.Mechanics.TapToSwitchGameObjects")
      .Base<VisualAction>()
      .Field("objectsToSwitch", &TapToSwitchGameObjects::objectsToSwitch)
      .Field("tapArea", &TapToSwitchGameObjects::tapArea)
      .Field("tapSound", &TapToSwitchGameObjects::tapSound)
      .Field("index", &TapToSwitchGameObjects::index)
      .Field("completed", &TapToSwitchGameObjects::completed);
  // Based on VisualCondition, as it answers `Check` instead of running as a step.
  r.Register<IsAllCorrectSwitchState>("Games.Mechanics.IsAllCorrectSwitchState")
      .Base<VisualFlow::Conditions::VisualCondition>()
      .Field("switchItems", &IsAllCorrectSwitchState::switchItems)
      .Field("switchAnimItems", &IsAllCorrectSwitchState::switchAnimItems)
      .Field("targetState", &IsAllCorrectSwitchState::targetState);
}

}  // namespace Games::Mechanics
