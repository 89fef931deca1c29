/*
 * Puts GameScene in the type registry under a fixed name, with BaseSceneController declared as its
 * base.
 */
#include "games/game_scene/register_game_scene_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/game_scene/game_scene.hpp"

namespace Games {

void RegisterGameSceneTypes(Engine::TypeRegistry& registry) {
  registry.Register<GameScene>("Games.GameScene").Base<Kel::SceneManagement::BaseSceneController>();
}

}  // namespace Games
