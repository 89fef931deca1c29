/*
 * Passes one registry through the context's and then the presenter's own registration functions,
 * adding no types directly.
 */
#include "games/game_context/register_game_context_types.hpp"

#include "games/game_context/game_context.hpp"
#include "games/presenter/game_presenter.hpp"

namespace Games {

void RegisterGameContextAndPresenterTypes(Engine::TypeRegistry& registry) {
  RegisterGameContextTypes(registry);
  RegisterGamePresenterTypes(registry);
}

}  // namespace Games
