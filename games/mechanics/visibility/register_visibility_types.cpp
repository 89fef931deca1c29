/*
 * Describes the two selection-driven visibility types to the type registry, pairing each name
 * string with a member pointer so their fields can be reached by name.
 */
#include "games/mechanics/visibility/register_visibility_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/visibility/select_visibility.hpp"

namespace Games::Mechanics {

void RegisterVisibilityTypes(Engine::TypeRegistry& r) {
  // The strings are separate from the C++ identifiers: renaming a member leaves its registered
  // name as it was, while changing a string changes the name that lookups must use.
  r.Register<ActiveIfNotSelected>("Games.Mechanics.ActiveIfNotSelected")
      .Base<VisualFlow::Actions::VisualAction>()
      .Field("selectable", &ActiveIfNotSelected::selectable)
      .Field("activeObject", &ActiveIfNotSelected::activeObject)
      .Field("waitTime", &ActiveIfNotSelected::waitTime)
      .Field("completed", &ActiveIfNotSelected::completed);
  r.Register<FadeOnSelect>("Games.Mechanics.FadeOnSelect")
      .Base<Engine::Component>()
      .Field("selectable", &FadeOnSelect::selectable)
      .Field("before", &FadeOnSelect::before)
      .Field("after", &FadeOnSelect::after)
      .Field("duration", &FadeOnSelect::duration);
}

}  // namespace Games::Mechanics
