/*
 * Gathers the type registration of the whole game core in one call, which hands the process-wide
 * registry to one function per area.
 */
#include "games/register_game_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "games/actions/register_game_action_types.hpp"
#include "games/camera/register_camera_types.hpp"
#include "games/game_context/register_game_context_types.hpp"
#include "games/game_road/game_road.hpp"
#include "games/game_scene/register_game_scene_types.hpp"
#include "games/hint/old_mechanic/register_old_mechanic_types.hpp"
#include "games/level_data/register_level_data_types.hpp"
#include "games/level_player/register_level_flow_types.hpp"
#include "games/mechanics/register_mechanic_types.hpp"
#include "games/plugins/register_game_plugin_types.hpp"
#include "games/screens/logging_presenters.hpp"
#include "games/vibration_service/register_vibration_service_types.hpp"
#include "quova/register_quova_types.hpp"
#include "visualflow/register_visualflow_types.hpp"

namespace Games {

// Nothing here guards against a second call, so calling it twice is harmless only as long as each
// function called accepts repeats; a newly added one has to do so as well. The Quova types are
// declared before any of the game's own. Quova and VisualFlow take no registry argument, while the
// others share the reference fetched here.
void RegisterGameTypes() {
  Quova::RegisterQuovaTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  RegisterLevelDataTypes(registry);
  VisualFlow::RegisterVisualFlowTypes();
  Actions::RegisterGameActionTypes(registry);
  VibrationService::RegisterVibrationServiceTypes(registry);
  Screens::RegisterScreenTypes(registry);
  Mechanics::RegisterMechanicTypes(registry);
  RegisterLevelFlowTypes(registry);
  Camera::RegisterCameraTypes(registry);
  RegisterGamePluginTypes(registry);
  RegisterGameContextAndPresenterTypes(registry);
  RegisterGameSceneTypes(registry);
  RegisterOldMechanicTypes(registry);
  GameRoad::RegisterGameRoadTypes(registry);
}

}  // namespace Games
