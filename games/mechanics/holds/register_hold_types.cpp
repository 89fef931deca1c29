/*
 * Describes the two hold steps to the type registry, with their settings and their running time
 * counters alike.
 */
#include "games/mechanics/holds/register_hold_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/holds/hold_mechanics.hpp"

namespace Games::Mechanics {

void RegisterHoldTypes(Engine::TypeRegistry& r) {
  // OnExecuting does not reset currentRotateTime, so a value set here shortens the hold that is
  // still needed.
  r.Register<HoldToRotate>("Games.Mechanics.HoldToRotate")
      .Base<VisualFlow::Actions::VisualAction>()
      .Field("selectable", &HoldToRotate::selectable)
      .Field("rotateObject", &HoldToRotate::rotateObject)
      .Field("rotateTimeInterval", &HoldToRotate::rotateTimeInterval)
      .Field("currentRotateTime", &HoldToRotate::currentRotateTime)
      .Field("maxOffsetScale", &HoldToRotate::maxOffsetScale)
      .Field("isCompleted", &HoldToRotate::isCompleted)
      .Field("rotateSFX", &HoldToRotate::rotateSFX)
      .Field("completeSFX", &HoldToRotate::completeSFX);
  // OnStartHold zeroes currentTime, so a value set here lasts only until a hold starts.
  r.Register<HoldToGivenTimeInterval>("Games.Mechanics.HoldToGivenTimeInterval")
      .Base<VisualFlow::TapHold::BaseTapHold>()
      .Field("timeInterval", &HoldToGivenTimeInterval::timeInterval)
      .Field("currentTime", &HoldToGivenTimeInterval::currentTime);
}

}  // namespace Games::Mechanics
