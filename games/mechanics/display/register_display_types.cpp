/*
 * Describes four display types to the type registry, giving each a string name, a base and the
 * fields reachable by name. Every field string is paired with a pointer to the public member it
 * stands for, so the registry needs no knowledge of the classes themselves.
 */
#include "games/mechanics/display/register_display_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/display/object_display.hpp"

namespace Games::Mechanics {

void RegisterDisplayTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  r.Register<SetSprite>("Games.Mechanics.SetSprite")
      .Base<VisualAction>()
      .Field("renderers", &SetSprite::renderers)
      .Field("spriteToSet", &SetSprite::spriteToSet)
      .Field("completed", &SetSprite::completed);
  r.Register<ShowObjectInFinishedTarget>("Games.Mechanics.ShowObjectInFinishedTarget")
      .Base<VisualAction>()
      .Field("areas", &ShowObjectInFinishedTarget::areas)
      .Field("spriteRenderer", &ShowObjectInFinishedTarget::spriteRenderer)
      .Field("target", &ShowObjectInFinishedTarget::target)
      .Field("duration", &ShowObjectInFinishedTarget::duration);
  // The private `subscribed_` list stays out of the registration: Start builds it at run time. The
  // progress values `currentIndex` and `targetAlpha` are registered like the references.
  r.Register<ShowObjectInSequence>("Games.Mechanics.ShowObjectInSequence")
      .Base<Engine::Component>()
      .Field("dragInWithSnaps", &ShowObjectInSequence::dragInWithSnaps)
      .Field("rings", &ShowObjectInSequence::rings)
      .Field("cleanRings", &ShowObjectInSequence::cleanRings)
      .Field("water", &ShowObjectInSequence::water)
      .Field("currentIndex", &ShowObjectInSequence::currentIndex)
      .Field("targetAlpha", &ShowObjectInSequence::targetAlpha);
  r.Register<SetCanvasSortingLayer>("Games.Mechanics.SetCanvasSortingLayer")
      .Base<Engine::Component>()
      .Field("canvas", &SetCanvasSortingLayer::canvas);
}

}  // namespace Games::Mechanics
