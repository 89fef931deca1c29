#include "games/register_game_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "games/level_data/register_level_data_types.hpp"
#include "games/screens/logging_presenters.hpp"
#include "quova/register_quova_types.hpp"

namespace Games {

void RegisterGameTypes() {
  Quova::RegisterQuovaTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  RegisterLevelDataTypes(registry);
  Screens::RegisterScreenTypes(registry);
}

}  // namespace Games
