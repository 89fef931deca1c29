/*
 * Describes the fill actions, the stage timer and the wax-pad component to the type registry,
 * pairing text names with member pointers. Private helpers and the running tweens stay out of it.
 */
#include "games/mechanics/fills/register_fill_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/fills/fills.hpp"

namespace Games::Mechanics {

void RegisterFillTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  // startFillAmount is overwritten at initialization when the image exists, so a stored value
  // counts only without an image. A completed that is already true ends the wait at its first
  // check, though the fill is still started.
  r.Register<ChangeFillAmount>("Games.Mechanics.ChangeFillAmount")
      .Base<VisualAction>()
      .Field("fillImage", &ChangeFillAmount::fillImage)
      .Field("targetFillAmount", &ChangeFillAmount::targetFillAmount)
      .Field("fillTime", &ChangeFillAmount::fillTime)
      .Field("soundFx", &ChangeFillAmount::soundFx)
      .Field("completed", &ChangeFillAmount::completed)
      .Field("startFillAmount", &ChangeFillAmount::startFillAmount);
  // With a duration of 0 or less the routine skips its loop and writes targetFill directly after
  // startFill.
  r.Register<SetProgressFill>("Games.Mechanics.SetProgressFill")
      .Base<VisualAction>()
      .Field("fillImage", &SetProgressFill::fillImage)
      .Field("targetFill", &SetProgressFill::targetFill)
      .Field("startFill", &SetProgressFill::startFill)
      .Field("duration", &SetProgressFill::duration)
      .Field("ease", &SetProgressFill::ease)
      .Field("loadingProgress", &SetProgressFill::loadingProgress);
  // StartTimer is the entry point by name; it starts FillRoutine itself.
  r.Register<StageTimer>("Games.Mechanics.StageTimer")
      .Base<Engine::Component>()
      .Field("fillImage", &StageTimer::fillImage)
      .Field("frameImage", &StageTimer::frameImage)
      .Field("targetFillAmount", &StageTimer::targetFillAmount)
      .Field("fillTime", &StageTimer::fillTime)
      .Field("pad", &StageTimer::pad)
      .Field("startFillAmount", &StageTimer::startFillAmount)
      .Method("StartTimer", &StageTimer::StartTimer);
  // Seven of these lists are parallel and indexed by area id: a drop on id 2 needs at least three
  // entries in each. dragToSelectAreas is only the list of drags to subscribe to. Starting with
  // isHintShown true suppresses the hint.
  r.Register<SetUpWaxPad>("Games.Mechanics.SetUpWaxPad")
      .Base<Engine::Component>()
      .Field("timerGOs", &SetUpWaxPad::timerGOs)
      .Field("timers", &SetUpWaxPad::timers)
      .Field("waxPads", &SetUpWaxPad::waxPads)
      .Field("hairs", &SetUpWaxPad::hairs)
      .Field("waxs", &SetUpWaxPad::waxs)
      .Field("hints", &SetUpWaxPad::hints)
      .Field("areaIds", &SetUpWaxPad::areaIds)
      .Field("dragToSelectAreas", &SetUpWaxPad::dragToSelectAreas)
      .Field("isHintShown", &SetUpWaxPad::isHintShown);
}

}  // namespace Games::Mechanics
