/*
 * Binds the LevelComplete type to its registry name and declares VisualAction as its base in one
 * chained call.
 */
#include "games/actions/register_game_action_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/actions/level_complete.hpp"

namespace Games::Actions {

void RegisterGameActionTypes(Engine::TypeRegistry& r) {
  r.Register<LevelComplete>("Games.Actions.LevelComplete").Base<VisualFlow::Actions::VisualAction>();
}

}  // namespace Games::Actions
