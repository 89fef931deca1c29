/*
 * Enters the hint types in the type registry, with the fields that data may fill. Both concrete
 * hints name BaseHint as their base, and BaseHint in turn names VisualAction.
 */
#include "visualflow/hints/register_hint_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/hints/show_hint_path.hpp"
#include "visualflow/hints/show_text_hint.hpp"

namespace VisualFlow::Hints {

void RegisterHintTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  r.Register<BaseHintGraphic>("VisualFlow.Hints.BaseHintGraphic").Base<Engine::Component>();
  // hintedAction is entered here once and not repeated by the two hints below.
  r.Register<BaseHint>("VisualFlow.Hints.BaseHint").Base<VisualAction>().Field("hintedAction", &BaseHint::hintedAction);
  r.Register<ShowTextHint>("VisualFlow.Hints.ShowTextHint")
      .Base<BaseHint>()
      .Field("hintTextId", &ShowTextHint::hintTextId);
  // A path set in data does not last: OnInitializing replaces it with the hinted action's path, or
  // with an empty one.
  r.Register<ShowHintPath>("VisualFlow.Hints.ShowHintPath")
      .Base<BaseHint>()
      .Field("hintGraphic", &ShowHintPath::hintGraphic)
      .Field("moveDuration", &ShowHintPath::moveDuration)
      .Field("path", &ShowHintPath::path);
}

}  // namespace VisualFlow::Hints
