/*
 * Gathers the registration of every package into one call. The Quova types go first, through a
 * function that takes no registry; the packages after it are all handed the same shared instance.
 */
#include "visualflow/register_visualflow_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "quova/register_quova_types.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/register_area_types.hpp"
#include "visualflow/audio/register_audio_types.hpp"
#include "visualflow/chat/register_chat_types.hpp"
#include "visualflow/conditions/register_condition_types.hpp"
#include "visualflow/control_flow/register_control_flow_types.hpp"
#include "visualflow/drag/register_drag_types.hpp"
#include "visualflow/drawing/register_drawing_types.hpp"
#include "visualflow/erasing/register_erasing_types.hpp"
#include "visualflow/gestures/register_gesture_types.hpp"
#include "visualflow/hints/register_hint_types.hpp"
#include "visualflow/legacy/register_legacy_types.hpp"
#include "visualflow/ordering/register_ordering_types.hpp"
#include "visualflow/quiz/register_quiz_types.hpp"
#include "visualflow/scene_objects/register_scene_object_types.hpp"
#include "visualflow/services/register_service_types.hpp"
#include "visualflow/skeletons/register_skeleton_types.hpp"
#include "visualflow/sprites/register_sprite_types.hpp"
#include "visualflow/tap_hold/register_tap_hold_types.hpp"
#include "visualflow/timelines/register_timeline_types.hpp"
#include "visualflow/vibration/register_vibration_types.hpp"

namespace VisualFlow {

// There is no run-once flag here: a second call repeats every registration, so being idempotent
// rests on the functions called.
void RegisterVisualFlowTypes() {
  Quova::RegisterQuovaTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  // Actions lead because later packages build on them; the quiz steps, for one, name VisualAction
  // as their base.
  Actions::RegisterActionTypes(registry);
  Conditions::RegisterConditionTypes(registry);
  ControlFlow::RegisterControlFlowTypes(registry);
  // Comes ahead of the quiz package, whose MakeChoiceTimeLine has fields that refer to timelines.
  Timelines::RegisterTimelineTypes(registry);
  Services::RegisterServiceTypes(registry);
  Areas::RegisterAreaTypes(registry);
  SceneObjects::RegisterSceneObjectTypes(registry);
  Audio::RegisterAudioTypes(registry);
  Chat::RegisterChatTypes(registry);
  Drag::RegisterDragTypes(registry);
  Hints::RegisterHintTypes(registry);
  Quiz::RegisterQuizTypes(registry);
  Legacy::RegisterLegacyTypes(registry);
  Sprites::RegisterSpriteTypes(registry);
  Vibration::RegisterVibrationTypes(registry);
  Erasing::RegisterErasingTypes(registry);
  Drawing::RegisterDrawingTypes(registry);
  TapHold::RegisterTapHoldTypes(registry);
  Gestures::RegisterGestureTypes(registry);
  // The ordering types derive from the engine's Component rather than from VisualAction, so they
  // do not build on the action types above.
  Ordering::RegisterOrderingTypes(registry);
  Skeletons::RegisterSkeletonTypes(registry);
}

}  // namespace VisualFlow
