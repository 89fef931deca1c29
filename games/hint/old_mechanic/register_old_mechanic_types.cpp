/*
 * Exposes the old-mechanic hint player to the registry with one field and three methods. The list
 * on offer is not registered, since Awake fills it from the hints field.
 */
#include "games/hint/old_mechanic/register_old_mechanic_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/hint/old_mechanic/hint_player_old_mechanic.hpp"

namespace Games {

void RegisterOldMechanicTypes(Engine::TypeRegistry& r) {
  r.Register<HintPlayerOldMechanic>("Games.HintPlayerOldMechanic")
      .Base<Engine::Component>()
      .Field("hints", &HintPlayerOldMechanic::hints)
      .Method("CancelHint", &HintPlayerOldMechanic::CancelHint)
      .Method("TestNextHint", &HintPlayerOldMechanic::TestNextHint)
      .Method("GetHints", &HintPlayerOldMechanic::GetHints);
}

}  // namespace Games
