/*
 * Registers the condition classes, each under a full string name with its base class and, where it
 * has them, its data members; the concrete conditions all name VisualCondition as base.
 */
#include "visualflow/conditions/register_condition_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/conditions/area_conditions.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace VisualFlow::Conditions {

void RegisterConditionTypes(Engine::TypeRegistry& r) {
  r.Register<VisualCondition>("VisualFlow.Conditions.VisualCondition").Base<Engine::Component>();
  r.Register<AlwaysTrue>("VisualFlow.Conditions.AlwaysTrue").Base<VisualCondition>();
  r.Register<AlwaysFalse>("VisualFlow.Conditions.AlwaysFalse").Base<VisualCondition>();
  // The string is the name under which the registry knows the member, so renaming the C++ member
  // alone leaves it unchanged.
  r.Register<Invert>("VisualFlow.Conditions.Invert").Base<VisualCondition>().Field("condition", &Invert::condition);
  r.Register<IsSceneObjectActive>("VisualFlow.Conditions.IsSceneObjectActive")
      .Base<VisualCondition>()
      .Field("sceneObjects", &IsSceneObjectActive::sceneObjects);
  r.Register<IsAreaIntersect>("VisualFlow.Conditions.IsAreaIntersect")
      .Base<VisualCondition>()
      .Field("area1", &IsAreaIntersect::area1)
      .Field("area2", &IsAreaIntersect::area2);
}

}  // namespace VisualFlow::Conditions
