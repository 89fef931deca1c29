/*
 * Describes the hint components to the type registry, giving each a full name, a base type and the
 * members that can be reached by name. Plain types are registered in one chained expression, while
 * the pulse types keep their builder in a local so that a shared template can add the settings
 * they have in common. The routine handle, tweens and finger subscriptions of the waypoint and
 * path hints are left out.
 */
#include "games/mechanics/hints/register_hints_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/hints/effect_hints.hpp"
#include "games/mechanics/hints/path_hints.hpp"
#include "games/mechanics/hints/waypoint_hints.hpp"

namespace Games::Mechanics::Hints {

namespace {
// The types only have to agree on the four member names, not on a base: HintFadeSpire is a
// VisualAction, the others are BaseHints. A type lacking one of the names fails to compile here.
// The builder is a non-const reference, so callers pass a named local rather than a temporary.
template <class T>
void PulseFields(Engine::TypeBuilder<T>& builder) {
  builder.Field("startAlpha", &T::startAlpha)
      .Field("endAlpha", &T::endAlpha)
      .Field("ease", &T::ease)
      .Field("duration", &T::duration);
}
}  // namespace

void RegisterHintsTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Hints::BaseHint;
  // A value given to waypoints beforehand does not last: OnInitializing overwrites it with the
  // positions under pathParent.
  r.Register<WaypointHint>("Games.Mechanics.Hints.WaypointHint")
      .Base<BaseHint>()
      .Field("hand", &WaypointHint::hand)
      .Field("pathParent", &WaypointHint::pathParent)
      .Field("waypoints", &WaypointHint::waypoints)
      .Field("duration", &WaypointHint::duration)
      .Field("currentPoint", &WaypointHint::currentPoint);
  // Declares no members of its own; its settings are the ones inherited from WaypointHint.
  r.Register<ShowDragHint>("Games.Mechanics.Hints.ShowDragHint").Base<WaypointHint>();
  // Its constructor lowers the inherited duration from 1.5 to 1 second, so the same field has
  // another default here.
  r.Register<DeleteHintEffect>("Games.Mechanics.Hints.DeleteHintEffect").Base<WaypointHint>();
  // startPos is overwritten from startTFPos when Move runs, so startTFPos is the one to set.
  r.Register<MoveObjectHint>("Games.Mechanics.Hints.MoveObjectHint")
      .Base<Engine::Component>()
      .Field("startTFPos", &MoveObjectHint::startTFPos)
      .Field("endPos", &MoveObjectHint::endPos)
      .Field("isResetStartWhenReachEnd", &MoveObjectHint::isResetStartWhenReachEnd)
      .Field("duration", &MoveObjectHint::duration)
      .Field("startPos", &MoveObjectHint::startPos);

  auto fade = r.Register<HintFadeSpire>("Games.Mechanics.Hints.HintFadeSpire").Base<VisualAction>();
  fade.Field("uiEffect", &HintFadeSpire::uiEffect);
  PulseFields(fade);
  auto effect = r.Register<ShowEffectHint>("Games.Mechanics.Hints.ShowEffectHint").Base<BaseHint>();
  effect.Field("uiEffect", &ShowEffectHint::uiEffect);
  PulseFields(effect);
  auto legacy = r.Register<ShowLegacyAnimHint>("Games.Mechanics.Hints.ShowLegacyAnimHint").Base<BaseHint>();
  legacy.Field("uiEffects", &ShowLegacyAnimHint::uiEffects);
  PulseFields(legacy);
  auto multiple = r.Register<ShowMultipleHintEffect>("Games.Mechanics.Hints.ShowMultipleHintEffect").Base<BaseHint>();
  multiple.Field("uiEffects", &ShowMultipleHintEffect::uiEffects);
  PulseFields(multiple);
  r.Register<HintPoint>("Games.Mechanics.Hints.HintPoint").Base<BaseHint>().Field("timeline", &HintPoint::timeline);
  r.Register<SpriteOutline>("Games.Mechanics.Hints.SpriteOutline")
      .Base<Engine::Component>()
      .Field("color", &SpriteOutline::color)
      .Field("_spriteRenderer", &SpriteOutline::_spriteRenderer)
      .Field("_outlineSize", &SpriteOutline::_outlineSize)
      .Method("OnValidate", &SpriteOutline::OnValidate);

  r.Register<SpirteHintGraphic>("Games.Mechanics.Hints.SpirteHintGraphic").Base<Engine::Component>();
  r.Register<HintMovePath>("Games.Mechanics.Hints.HintMovePath")
      .Base<BaseHint>()
      .Field("point", &HintMovePath::point)
      .Field("hintGraphic", &HintMovePath::hintGraphic)
      .Field("path", &HintMovePath::path)
      .Field("moveDuration", &HintMovePath::moveDuration);
  r.Register<ShowHintPathOldMechanic>("Games.Mechanics.Hints.ShowHintPathOldMechanic")
      .Base<VisualAction>()
      .Field("hintedAction", &ShowHintPathOldMechanic::hintedAction)
      .Field("renderer", &ShowHintPathOldMechanic::renderer)
      .Field("moveDuration", &ShowHintPathOldMechanic::moveDuration)
      .Field("fadeDuration", &ShowHintPathOldMechanic::fadeDuration)
      .Field("path", &ShowHintPathOldMechanic::path);
}

}  // namespace Games::Mechanics::Hints
