/*
 * Enters the drawing-order components in the type registry under string names, each with its base
 * and chosen members. Both abstract bases are entered ahead of the classes that name them, and
 * Rule ahead of the controller whose list holds it.
 */
#include "visualflow/ordering/register_ordering_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/ordering/order_layer.hpp"

namespace VisualFlow::Ordering {

void RegisterOrderingTypes(Engine::TypeRegistry& r) {
  // The `trans` field is not listed here, unlike `renderer` and `minusThreshold`.
  r.Register<SortingOrder>("VisualFlow.Ordering.SortingOrder")
      .Base<Engine::Component>()
      .Field("renderer", &SortingOrder::renderer)
      .Field("minusThreshold", &SortingOrder::minusThreshold)
      .Method("GetRendererComponent", &SortingOrder::GetRendererComponent);
  r.Register<BaseSortingOrderOrganizer>("VisualFlow.Ordering.BaseSortingOrderOrganizer").Base<Engine::Component>();
  r.Register<BottomIsHigher>("VisualFlow.Ordering.BottomIsHigher")
      .Base<BaseSortingOrderOrganizer>()
      .Field("startOrder", &BottomIsHigher::startOrder);
  r.Register<TopIsHigher>("VisualFlow.Ordering.TopIsHigher")
      .Base<BaseSortingOrderOrganizer>()
      .Field("startOrder", &TopIsHigher::startOrder);
  r.Register<MoveToTop>("VisualFlow.Ordering.MoveToTop").Base<BaseSortingOrderOrganizer>();
  r.Register<BaseSortingOrderTrigger>("VisualFlow.Ordering.BaseSortingOrderTrigger").Base<Engine::Component>();
  r.Register<TriggerOnLevelStart>("VisualFlow.Ordering.TriggerOnLevelStart").Base<BaseSortingOrderTrigger>();
  // The `renderers` list is left out: it is the one-slot result of a pick, filled at run time, not
  // a setting.
  r.Register<TriggerOnSelect>("VisualFlow.Ordering.TriggerOnSelect")
      .Base<BaseSortingOrderTrigger>()
      .Field("sortingLayerMask", &TriggerOnSelect::sortingLayerMask);
  r.Register<TriggerOnSwipe>("VisualFlow.Ordering.TriggerOnSwipe")
      .Base<BaseSortingOrderTrigger>()
      .Field("direction", &TriggerOnSwipe::direction);
  // Rule is a plain struct, so it names no base; its two references are what pair a trigger with
  // an organizer.
  r.Register<Rule>("VisualFlow.Ordering.Rule").Field("trigger", &Rule::trigger).Field("organizer", &Rule::organizer);
  r.Register<OrderLayerController>("VisualFlow.Ordering.OrderLayerController")
      .Base<Engine::Component>()
      .Field("rendererParent", &OrderLayerController::rendererParent)
      .Field("rules", &OrderLayerController::rules);
}

}  // namespace VisualFlow::Ordering
