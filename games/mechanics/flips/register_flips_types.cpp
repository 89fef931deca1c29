/*
 * Describes the book and object flips to the type registry under their text names.
 */
#include "games/mechanics/flips/register_flips_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/flips/flips.hpp"

namespace Games::Mechanics::Flips {

void RegisterFlipsTypes(Engine::TypeRegistry& r) {
  // completed is registered with the settings; a value of true lets a run end at its first check.
  r.Register<BookFlip>("Games.Mechanics.Flips.BookFlip")
      .Base<VisualFlow::Actions::VisualAction>()
      .Field("book", &BookFlip::book)
      .Field("completed", &BookFlip::completed)
      .Field("completeFX", &BookFlip::completeFX)
      .Field("dragFX", &BookFlip::dragFX);
  // The limits and the starting scratch offset are left out because OnEnable works them out.
  r.Register<FlipObject>("Games.Mechanics.Flips.FlipObject")
      .Base<Engine::Component>()
      .Field("flipObject", &FlipObject::flipObject)
      .Field("selectable", &FlipObject::selectable)
      .Field("flipRight", &FlipObject::flipRight)
      .Field("scratchCard", &FlipObject::scratchCard)
      .Field("flipBorder", &FlipObject::flipBorder);
}

}  // namespace Games::Mechanics::Flips
