#include "games/mechanics/erase/register_erase_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/erase/delete_pattern.hpp"

namespace Games::Mechanics::Erase {

void RegisterEraseTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Conditions::VisualCondition;
  r.Register<DeletePattern>("Games.Mechanics.Erase.DeletePattern")
      .Base<VisualAction>()
      .Field("eraser", &DeletePattern::eraser)
      .Field("eraserBrush", &DeletePattern::eraserBrush)
      .Field("pointRoot", &DeletePattern::pointRoot)
      .Field("wrongPointRoot", &DeletePattern::wrongPointRoot)
      .Field("checkBoxSize", &DeletePattern::checkBoxSize)
      .Field("wrongBoxSize", &DeletePattern::wrongBoxSize)
      .Field("eraseAreaCenterOffset", &DeletePattern::eraseAreaCenterOffset)
      .Field("brushHeaderOffset", &DeletePattern::brushHeaderOffset)
      .Field("autoClearBrush", &DeletePattern::autoClearBrush)
      .Field("clearEraseOnFingerUp", &DeletePattern::clearEraseOnFingerUp);
  r.Register<IsDeleteAllCorrectTarget>("Games.Mechanics.Erase.IsDeleteAllCorrectTarget")
      .Base<VisualCondition>()
      .Field("correctDeletes", &IsDeleteAllCorrectTarget::correctDeletes)
      .Field("fakeDeletes", &IsDeleteAllCorrectTarget::fakeDeletes);
}

}  // namespace Games::Mechanics::Erase
