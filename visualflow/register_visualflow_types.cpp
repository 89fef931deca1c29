#include "visualflow/register_visualflow_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "quova/register_quova_types.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/register_condition_types.hpp"
#include "visualflow/control_flow/register_control_flow_types.hpp"
#include "visualflow/drawing/register_drawing_types.hpp"
#include "visualflow/erasing/register_erasing_types.hpp"
#include "visualflow/timelines/register_timeline_types.hpp"

namespace VisualFlow {

void RegisterVisualFlowTypes() {
  Quova::RegisterQuovaTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  Actions::RegisterActionTypes(registry);
  Conditions::RegisterConditionTypes(registry);
  ControlFlow::RegisterControlFlowTypes(registry);
  Timelines::RegisterTimelineTypes(registry);
  Erasing::RegisterErasingTypes(registry);
  Drawing::RegisterDrawingTypes(registry);
}

}  // namespace VisualFlow
