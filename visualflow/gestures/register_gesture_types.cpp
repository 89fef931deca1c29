/*
 * Makes the swipe direction and the five gesture steps known to the type registry under their text
 * names. Each step is entered with VisualAction as its base, followed by the fields that data may
 * fill. Members that a run works out for itself, such as the `complete` flags, are not entered.
 */
#include "visualflow/gestures/register_gesture_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/gestures/gestures.hpp"
#include "visualflow/gestures/scan.hpp"
#include "visualflow/gestures/swipe_direction.hpp"

namespace VisualFlow::Gestures {

void RegisterGestureTypes(Engine::TypeRegistry& r) {
  r.RegisterEnum<SwipeDirection>("VisualFlow.SwipeDirection", {{"Up", SwipeDirection::Up},
                                                               {"Down", SwipeDirection::Down},
                                                               {"Right", SwipeDirection::Right},
                                                               {"Left", SwipeDirection::Left}});
  // The three TemplateEvents are entered as fields beside the target and the actions; selectable,
  // startingPos, inside and checkPos are run-time state and stay out.
  r.Register<Scan>("VisualFlow.Gestures.Scan")
      .Base<Actions::VisualAction>()
      .Field("target", &Scan::target)
      .Field("startDragAction", &Scan::startDragAction)
      .Field("endDragAction", &Scan::endDragAction)
      .Field("scannerTemplate", &Scan::scannerTemplate)
      .Field("scannerStartingPosition", &Scan::scannerStartingPosition)
      .Field("startDrag", &Scan::startDrag)
      .Field("onCompleted", &Scan::onCompleted)
      .Field("endDrag", &Scan::endDrag);
  r.Register<ShakeDevice>("VisualFlow.Gestures.ShakeDevice")
      .Base<Actions::VisualAction>()
      .Field("accelerationMagnitude", &ShakeDevice::accelerationMagnitude);
  // OnSwipeComplete is a plain Engine::Event, not a TemplateEvent as in Scan, and is not entered.
  r.Register<Swipe>("VisualFlow.Gestures.Swipe")
      .Base<Actions::VisualAction>()
      .Field("startingArea", &Swipe::startingArea)
      .Field("direction", &Swipe::direction);
  // `path` stays out because it is derived from the target.
  r.Register<TapArea>("VisualFlow.Gestures.TapArea")
      .Base<Actions::VisualAction>()
      .Field("target", &TapArea::target)
      .Field("supportMultiTouch", &TapArea::supportMultiTouch)
      .Field("tapSound", &TapArea::tapSound);
  r.Register<TapScreen>("VisualFlow.Gestures.TapScreen").Base<Actions::VisualAction>();
}

}  // namespace VisualFlow::Gestures
